// The page's Content Security Policy. Everything comes from the app's own origin; scripts
// only from its own files, never inline, and WebAssembly may be compiled. The one allowance
// is inline style attributes, which KaTeX's HTML needs to place the parts of a formula
// (heights, depths, stretched delimiters); the page itself writes none, and a <style>
// element is refused as any inline script is.
export const contentSecurityPolicy = [
  "default-src 'self'",
  "script-src 'self' 'wasm-unsafe-eval'",
  "style-src-attr 'unsafe-inline'",
].join("; ");
