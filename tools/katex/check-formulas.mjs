// Reads a JSON array of LaTeX strings from the file named on the command line and prints,
// for each one KaTeX cannot parse, "INDEX<TAB>MESSAGE". Exits 0 whatever it finds: the
// caller decides what a failure means. Parsing finds every error that rendering would, at a
// fraction of its cost.
import { readFileSync } from "node:fs";
import katex from "katex";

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
