#include "explore/SceneCheck.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/Trial.h"
#include "explore/Exploration.h"
#include "typeset/Formula.h"
#include "typeset/InlineMath.h"

namespace formulary {
namespace {

using Severity = CheckProblem::Severity;

// Handlers that a reader never needs a button for, by class. Surplus page handlers and
// others that repeat a handler of the same controller are found by their effect instead.
bool never_needed(std::string_view class_name, std::string_view handler) {
    if (handler == "OnStart" || handler == "BackToMathematics") {
        return true;  // the start hook, and a handler that changes nothing
    }
    // The physics screen has seven subjects; its last five subject handlers open none.
    static const std::set<std::string_view> physics_without_subject = {
        "LinearAlgebraButton", "DifferentialEquationButton", "FourierSeriesButton",
        "DiscreteMathematicsButton", "BetaAndGamaButton"};
    if (class_name == "Physics" && physics_without_subject.count(handler)) {
        return true;
    }
    // Which ad handlers a scene offers is a choice of respect for the reader, not a need.
    return class_name == "admob_mannager";
}

// The flags a handler sets: run from everything shown and from everything hidden, what
// ends up differing from where it started. The engine is left as it was.
using Effect = std::map<const Node*, bool>;

Effect effect_of(Engine& engine, ControllerRecord& record, const HandlerEntry& handler) {
    BufferLog unused;
    Trial trial(engine, unused);
    Effect effect;
    for (bool start : {true, false}) {
        engine.for_each_node([&](Node& node) { node.set_active(start); });
        try {
            handler.call(*record.instance);
        } catch (...) {
            // An unbound reference: what ran before it is the effect a user would see.
        }
        engine.for_each_node([&](Node& node) {
            if (node.is_active() != start) {
                effect[&node] = node.is_active();
            }
        });
    }
    return effect;
}

bool implies(const Effect& wider, const Effect& narrower) {
    for (const auto& [node, value] : narrower) {
        auto found = wider.find(node);
        if (found == wider.end() || found->second != value) {
            return false;
        }
    }
    return true;
}

std::string where_of(const ControllerRecord& record) {
    return "controller \"" + record.id + "\" (" + std::string(record.type->name) + ") on \"" +
           record.node->id + "\"";
}

void check_bindings(Engine& engine, std::vector<CheckProblem>& problems) {
    std::map<const ControllerRecord*, std::set<std::string_view>> bound_handlers;
    engine.for_each_node([&](const Node& node) {
        if (node.button) {
            for (const Binding& pair : node.button->on_press) {
                if (pair.target != nullptr) {
                    bound_handlers[pair.target].insert(pair.handler->name);
                }
            }
        }
    });
    std::vector<ControllerRecord*> records;
    engine.for_each_node([&](const Node& node) {
        records.insert(records.end(), node.controllers.begin(), node.controllers.end());
    });
    for (ControllerRecord* record : records) {
        const ControllerClass& type = *record->type;
        for (const ReferenceField& field : type.references) {
            if (!field.get(*record->instance).is_bound()) {
                problems.push_back({Severity::Error, where_of(*record),
                                    "reference \"" + std::string(field.name) + "\" is unbound"});
            }
        }
        std::map<std::string_view, Effect> effects;
        for (const HandlerEntry& handler : type.handlers) {
            effects[handler.name] = effect_of(engine, *record, handler);
        }
        const auto& bound = bound_handlers[record];
        for (const HandlerEntry& handler : type.handlers) {
            if (bound.count(handler.name) || never_needed(type.name, handler.name)) {
                continue;
            }
            const Effect& effect = effects[handler.name];
            bool repeated = effect.empty();
            for (std::string_view other : bound) {
                repeated |= implies(effects[other], effect);
            }
            if (!repeated) {
                problems.push_back({Severity::Error, where_of(*record),
                                    "handler \"" + std::string(handler.name) +
                                        "\" has no button, and no button does what it does"});
            }
        }
    }
}

struct Formula {
    std::string latex;
    std::string where;
};

void collect_formulas(const Node& node, std::vector<Formula>& formulas) {
    for (std::size_t b = 0; b < node.content.size(); ++b) {
        const Block& block = node.content[b];
        std::string where = block.source.empty()
                                ? "node \"" + node.id + "\", block " + std::to_string(b + 1)
                                : block.source + " (node \"" + node.id + "\")";
        if (block.type == Block::Type::Formula) {
            formulas.push_back({block.text, where});
        }
        for (const std::string& math : typeset::inline_formulas(block.text)) {
            formulas.push_back({math, where});
        }
        for (std::size_t r = 0; r < block.rows.size(); ++r) {
            for (const std::string& cell : block.rows[r]) {
                for (const std::string& math : typeset::inline_formulas(cell)) {
                    formulas.push_back({math, where + ", row " + std::to_string(r + 1)});
                }
            }
        }
    }
}

// Runs `command` with `file` as its last argument, without a shell, and returns what it
// printed, or nothing if it could not run or failed.
std::optional<std::string> run(const std::vector<std::string>& command, const std::string& file) {
    int out[2];
    if (pipe(out) != 0) {
        return std::nullopt;
    }
    pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (const std::string& arg : command) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(const_cast<char*>(file.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string printed;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
        printed.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return printed;
}

// The terminal must draw every formula as written: an unknown command, an unbalanced group
// or a dropped argument would show the reader something other than what the page says.
void check_typesetting(const std::vector<Formula>& formulas, std::vector<CheckProblem>& problems) {
    for (const Formula& formula : formulas) {
        for (const typeset::Diagnostic& diagnostic : typeset::diagnose(formula.latex)) {
            problems.push_back({Severity::Error, formula.where,
                                "the terminal cannot typeset \"" + formula.latex +
                                    "\": " + diagnostic.message + " (byte " +
                                    std::to_string(diagnostic.offset) + ")"});
        }
    }
}

void check_formulas(const std::vector<Formula>& formulas, const FormulaChecker& checker,
                    std::vector<CheckProblem>& problems) {
    if (checker.command.empty()) {
        problems.push_back({Severity::Warning, "formulas", "no formula checker: not checked"});
        return;
    }
    char path[] = "/tmp/formulary-formulas-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) {
        problems.push_back({Severity::Error, "formulas", "cannot write a temporary file"});
        return;
    }
    close(fd);
    // Each distinct formula is checked once, however many pages use it.
    nlohmann::json latex = nlohmann::json::array();
    std::map<std::string, std::size_t> index_of;
    std::vector<std::vector<std::size_t>> uses;
    for (std::size_t i = 0; i < formulas.size(); ++i) {
        const auto [found, fresh] = index_of.emplace(formulas[i].latex, uses.size());
        if (fresh) {
            latex.push_back(formulas[i].latex);
            uses.emplace_back();
        }
        uses[found->second].push_back(i);
    }
    std::ofstream(path) << latex.dump();
    auto printed = run(checker.command, path);
    std::remove(path);
    if (!printed) {
        problems.push_back({Severity::Error, "formulas",
                            "the formula checker did not run (" + checker.command.front() + ")"});
        return;
    }
    std::istringstream lines(*printed);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t tab = line.find('\t');
        std::size_t index = std::strtoul(line.c_str(), nullptr, 10);
        if (tab == std::string::npos || index >= uses.size()) {
            continue;
        }
        for (const std::size_t use : uses[index]) {
            problems.push_back(
                {Severity::Error, formulas[use].where,
                 "cannot render \"" + formulas[use].latex + "\": " + line.substr(tab + 1)});
        }
    }
}

}  // namespace

std::vector<CheckProblem> check_scene(Engine& engine, const FormulaChecker& formulas,
                                      const SearchBudget& budget) {
    std::vector<CheckProblem> problems;
    check_bindings(engine, problems);

    ExplorationReport explored = explore_scene(engine, budget);
    const bool complete = explored.incomplete.empty();
    if (!complete) {
        problems.push_back({Severity::Warning, "states", explored.incomplete});
    }
    for (const Node* button : explored.never_pressable) {
        problems.push_back({complete ? Severity::Error : Severity::Warning,
                            "button \"" + button->id + "\"",
                            "can never be pressed: no reachable state shows it uncovered"});
    }

    std::map<std::string, std::string> titles;
    std::vector<Formula> all_formulas;
    engine.for_each_node([&](const Node& node) {
        bool holds_content = node.kind == NodeKind::Page || node.kind == NodeKind::Text;
        if (holds_content && node.content.empty()) {
            // A reader who opens an empty page finds nothing: every page must say something.
            problems.push_back({Severity::Error, "node \"" + node.id + "\"",
                                "\"" + node.title + "\" has no content"});
        }
        if (!node.title.empty() && node.kind != NodeKind::List) {
            auto [first, fresh] = titles.emplace(node.title, node.id);
            if (!fresh) {
                problems.push_back({Severity::Warning, "node \"" + node.id + "\"",
                                    "title \"" + node.title + "\" is also the title of \"" +
                                        first->second + "\""});
            }
        }
        collect_formulas(node, all_formulas);
    });
    check_typesetting(all_formulas, problems);
    check_formulas(all_formulas, formulas, problems);
    return problems;
}

}  // namespace formulary
