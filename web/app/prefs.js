// The reader's choices of the page itself, kept in the browser's storage: the theme (the
// system's, or light or dark) and the text size. Read before the first paint by
// early-prefs.js, which applies them the same way.
export const themes = ["system", "light", "dark"];
export const textSizes = ["small", "normal", "large", "larger"];
const key = "formulary.prefs";

export function readPrefs() {
  try {
    const stored = JSON.parse(localStorage.getItem(key) ?? "{}");
    return {
      theme: themes.includes(stored.theme) ? stored.theme : "system",
      text: textSizes.includes(stored.text) ? stored.text : "normal",
    };
  } catch {
    return { theme: "system", text: "normal" };
  }
}

export function applyPrefs(prefs) {
  const root = document.documentElement;
  if (prefs.theme === "system") delete root.dataset.theme;
  else root.dataset.theme = prefs.theme;
  root.dataset.text = prefs.text;
}

export function savePrefs(prefs) {
  applyPrefs(prefs);
  try {
    localStorage.setItem(key, JSON.stringify(prefs));
    return true;
  } catch {
    return false;
  }
}
