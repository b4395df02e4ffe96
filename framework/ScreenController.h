#pragma once

namespace formulary {

// The common base of every controller of the app. It holds no data. The engine calls
// start() once, the first time the controller is active, and frame() every frame after;
// a class gives its hooks a body by overriding OnStart and OnFrame, privately unless the
// class offers its start hook to buttons as well.
class ScreenController {
public:
    virtual ~ScreenController() = default;
    ScreenController(const ScreenController&) = delete;
    ScreenController& operator=(const ScreenController&) = delete;

    void start() { OnStart(); }
    void frame() { OnFrame(); }

protected:
    ScreenController() = default;

private:
    virtual void OnStart() {}
    virtual void OnFrame() {}
};

}  // namespace formulary
