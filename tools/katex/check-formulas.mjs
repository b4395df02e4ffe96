// Reads a JSON array of LaTeX strings from the file named on the command line and prints,
// for each one KaTeX cannot render, "INDEX<TAB>MESSAGE". Exits 0 whatever it finds: the
// caller decides what a failure means.
import { readFileSync } from "node:fs";
import katex from "katex";

const formulas = JSON.parse(readFileSync(process.argv[2], "utf8"));
formulas.forEach((latex, index) => {
  try {
    katex.renderToString(latex, { throwOnError: true, strict: "ignore", displayMode: true });
  } catch (error) {
    const message = String(error.message ?? error).replace(/\s+/g, " ");
    process.stdout.write(`${index}\t${message}\n`);
  }
});
