// Short messages for the reader in a live region that screen readers announce.
const showMilliseconds = 4000;

export class Toast {
  constructor(element) {
    this.element = element;
    this.timer = 0;
  }

  say(message) {
    this.element.textContent = message;
    this.element.hidden = false;
    clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.element.hidden = true;
      this.element.textContent = "";
    }, showMilliseconds);
  }
}

// A lasting message with one action, such as a new version to reload into.
export function offerIn(element, message, label, action) {
  element.replaceChildren(document.createTextNode(`${message} `));
  const button = document.createElement("button");
  button.type = "button";
  button.textContent = label;
  button.addEventListener("click", action);
  element.append(button);
  element.hidden = false;
}
