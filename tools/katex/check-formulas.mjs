// Reads a JSON array of LaTeX strings from the file named on the command line and prints,
// for each one KaTeX cannot parse, "INDEX<TAB>MESSAGE". Exits 0 whatever it finds: the
// caller decides what a failure means. Parsing finds every error that rendering would, at a
// fraction of its cost.
import { readFileSync } from "node:fs";

// Without KaTeX installed, say how to install it rather than fail with a module error.
let katex;
try {
  katex = (await import("katex")).default;
} catch (error) {
  if (error?.code !== "ERR_MODULE_NOT_FOUND") throw error;
  process.stderr.write(
    "KaTeX is not installed: run scripts/install-deps, then " +
      "npm ci --prefix tools/katex (scripts/run-tests does both)\n",
  );
  process.exit(3);
}

const formulas = JSON.parse(readFileSync(process.argv[2], "utf8"));
const settings = { throwOnError: true, strict: "ignore", displayMode: true };
formulas.forEach((latex, index) => {
  try {
    katex.__parse(latex, settings);
  } catch (error) {
    const message = String(error.message ?? error).replace(/\s+/g, " ");
    process.stdout.write(`${index}\t${message}\n`);
  }
});
