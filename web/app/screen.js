// The body of the session's screen: the top screen's own content, its buttons (those before
// its first list are its actions: back, home), its lists of buttons under their captions,
// and the texts shown in it (quick-reference cards) with their content. The model is flat,
// in draw order; a list holds the buttons that follow it up to the next item of another kind.
import { h, piecesText } from "./dom.js";
import { drawBlocks } from "./blocks.js";
import { drawPieces } from "./pieces.js";

// The node ids whose formulas the screen needs.
export function contentOwners(model) {
  return model.body.filter((item) => item.blocks > 0).map((item) => item.id);
}

export function drawBody(model, { content, math, actions }) {
  const main = document.createDocumentFragment();
  let group = null; // the element buttons go into: the actions row or the last list
  for (const item of model.body) {
    const label = (pieces) => drawPieces(pieces, math, null);
    switch (item.kind) {
      case "screen":
      case "page":
        // Its own buttons (back, home) come first, above its content.
        group = h("div", { class: "screen-actions" });
        main.append(group);
        if (item.blocks > 0) {
          main.append(h("div", { class: "content" }, drawBlocks(content(item.id), item.id, math, actions, 1)));
        }
        break;
      case "list": {
        const title = item.title.length ? h("h2", { class: "list-title" }, label(item.title)) : null;
        const list = h("ul", { class: "buttons" });
        main.append(h("section", { class: "list" }, title, list));
        group = list;
        break;
      }
      case "text": {
        const section = h("section", { class: "card", "data-page": item.pageId || null },
          h("div", { class: "card-heading" },
            h("h2", {}, label(item.title)),
            item.pageId ? actions.favouriteButton(item.pageId, piecesText(item.title)) : null),
          drawBlocks(content(item.id), item.id, math, actions, 2));
        main.append(section);
        group = null;
        break;
      }
      case "button": {
        const button = h("button", {
          type: "button",
          class: "scene-button",
          "data-id": item.id,
          onclick: () => actions.press(item.id),
        }, label(item.label));
        if (group === null) {
          group = h("div", { class: "screen-actions" });
          main.append(group);
        }
        group.append(group.tagName === "UL" ? h("li", {}, button) : button);
        break;
      }
    }
  }
  // A row of actions left empty takes no room.
  for (const row of main.querySelectorAll(".screen-actions")) {
    if (!row.firstChild) row.remove();
  }
  return main;
}

// The category bar: a horizontal scroller, the current category marked. The current one is
// the bar's button named like the screen the top screen lies in just past home.
export function drawBar(model, actions) {
  const current = model.path.length > 1 ? piecesText(model.path[1].title) : "";
  return model.bars.map((bar) => h("ul", { class: "bar-scroller", "data-id": bar.id },
    bar.buttons.map((button) => {
      const name = piecesText(button.label);
      const isCurrent = name === current;
      return h("li", {}, h("button", {
        type: "button",
        class: isCurrent ? "bar-button current" : "bar-button",
        "data-id": button.id,
        "aria-current": isCurrent ? "page" : null,
        onclick: () => actions.press(button.id),
      }, name));
    })));
}
