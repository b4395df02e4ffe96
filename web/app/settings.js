// The settings dialog: theme and text size, applied at once and remembered.
import { readPrefs, savePrefs } from "./prefs.js";

export class SettingsView {
  constructor({ dialog, toast }) {
    this.dialog = dialog;
    this.form = dialog.querySelector("form");
    this.form.addEventListener("change", () => {
      const prefs = { theme: this.form.elements.theme.value, text: this.form.elements.text.value };
      if (!savePrefs(prefs)) toast.say("The setting applies, but the browser will not keep it");
    });
    this.form.addEventListener("submit", (event) => event.preventDefault());
    dialog.querySelector("[data-close]").addEventListener("click", () => dialog.close());
  }

  open() {
    const prefs = readPrefs();
    this.form.elements.theme.value = prefs.theme;
    this.form.elements.text.value = prefs.text;
    this.dialog.showModal();
  }
}
