// Applies the reader's theme and text size before the first paint, so that a page in the
// dark does not flash light. A classic script, loaded before the styles take effect; the
// same reading as prefs.js, which the settings dialog uses.
(function () {
  try {
    var stored = JSON.parse(localStorage.getItem("formulary.prefs") || "{}");
    var root = document.documentElement;
    if (stored.theme === "light" || stored.theme === "dark") root.dataset.theme = stored.theme;
    if (["small", "normal", "large", "larger"].indexOf(stored.text) >= 0) root.dataset.text = stored.text;
  } catch (error) {
    // Storage turned off: the system's theme and the normal size.
  }
})();
