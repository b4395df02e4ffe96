// What the advertising plug-in shows, drawn from the screen model: the banner in its own
// slot at the top centre, whose height is reserved whether or not a banner stands, so that
// nothing moves when one comes; the full-screen advert as a modal dialog with a close
// button, focus kept inside it, Esc closing it. Closing asks the session; the dialog goes
// when the model says the advert has.
import { h } from "./dom.js";

export class AdsView {
  constructor({ slot, dialog, onClose }) {
    this.slot = slot;
    this.dialog = dialog;
    this.shownBanner = null;
    this.closeButton = dialog.querySelector("[data-close]");
    this.closeButton.addEventListener("click", onClose);
    dialog.addEventListener("cancel", (event) => {
      event.preventDefault();
      onClose();
    });
    dialog.addEventListener("keydown", (event) => {
      if (event.key === "Tab") {
        // One control inside: focus stays on it.
        event.preventDefault();
        this.closeButton.focus();
      }
    });
  }

  draw(ads) {
    const banner = ads.banner ? `${ads.banner.name} ${ads.banner.width}x${ads.banner.height}` : null;
    if (banner !== this.shownBanner) {
      this.shownBanner = banner;
      this.slot.replaceChildren(ads.banner ? bannerElement(ads.banner) : "");
    }
    if (ads.interstitial && !this.dialog.open) {
      this.dialog.showModal();
      this.closeButton.focus();
    } else if (!ads.interstitial && this.dialog.open) {
      this.dialog.close();
    }
  }

  get interstitialOpen() {
    return this.dialog.open;
  }
}

function bannerElement(banner) {
  return h("aside", { class: "banner", "aria-label": "Advertisement", "data-name": banner.name },
    h("span", { class: "ad-label" }, "Advertisement"),
    h("span", { class: "ad-body" }, "Formulary is free thanks to adverts"));
}
