// Browser runtime of the web framework. Clicks, tree-item clicks and radio clicks are sent in the
// background (POST /partial) and the page patches the controls the answer names, keeping scroll
// positions and focus; when the answer asks for it (another page, nothing to patch) the page is
// loaded again. Without fetch, or with localStorage "kel-partial" set to "off", a click is a
// plain POST answered 303, and the page reloads. Asynchronous events run with fetch too. Tab
// pages switch in the browser. A tree holds a window of its rows: opening or closing an item,
// scrolling past the window and type-ahead beyond it ask the server for the rows now shown. Both
// follow the keyboard patterns of the accessibility guidelines (arrow keys, Home, End, Enter,
// Space, and printable keys in a tree), and so do the cells of a grid picture.
// document.documentElement.dataset.kelState is "busy" while a request of the page runs, else
// "idle".
"use strict";
(function () {
  const form = document.getElementById("kel-form");
  const lock = document.getElementById("kel-lock");
  const root = document.documentElement;
  const partial = typeof fetch === "function" && localStorage.getItem("kel-partial") !== "off";
  let busy = false;
  // The async events under way, in order: Enter waits for them, as they may enable its button.
  let asyncDone = Promise.resolve();

  // Locked: the page takes no input while a reload is coming (a request in the background only
  // holds further clicks back, so the page does not flicker).
  function setBusy(on, locked) {
    busy = on;
    root.dataset.kelState = on ? "busy" : "idle";
    if (lock) lock.hidden = !(on && locked && document.body.dataset.lockSubmit === "1");
  }

  function fields(control, event, arg) {
    const list = [["_csrf", form.elements._csrf.value], ["_page", form.elements._page.value],
                  ["_control", control], ["_event", event], ["_arg", String(arg)]];
    document.querySelectorAll("[data-kel-input]").forEach(function (el) {
      const kind = el.dataset.kelInput;
      let value;
      if (kind === "check") value = el.querySelector("input").checked ? "1" : "0";
      else if (kind === "tabs") value = el.dataset.kelValue;
      else value = el.value;
      list.push(["v." + el.id, value]);
    });
    return list;
  }

  // Where the focus is, as something that finds the element again after it was replaced: a tree
  // item by its tree and index, any other element by its id.
  function focusKey(el) {
    if (!el || el === document.body) return null;
    const item = el.closest("[role=treeitem]");
    if (item) return { tree: item.closest("[data-kel-tree]").id, index: item.dataset.index };
    return el.id ? { id: el.id } : null;
  }

  function findKey(key) {
    if (!key) return null;
    if (key.tree) {
      const tree = document.getElementById(key.tree);
      return tree && tree.querySelector('[data-index="' + key.index + '"]');
    }
    return document.getElementById(key.id);
  }

  // The controls that can take the focus, in the order of the page.
  function focusable() {
    return Array.from(document.querySelectorAll(
      "#kel-page button:not([disabled]), #kel-page input:not([type=hidden]):not([disabled]), #kel-page a[href], " +
      "#kel-page [role=treeitem][tabindex='0'], #kel-page [role=tab][tabindex='0']"))
      .filter(function (el) { return el.getClientRects().length > 0; });
  }

  function canFocus(el) {
    return el && !el.disabled && el.getClientRects().length > 0;
  }

  // Where an element stood, so that the focus can go to the nearest control when it went away.
  function placeOf(el) {
    if (!el || el === document.body) return null;
    const r = el.getBoundingClientRect();
    return { x: r.left + r.width / 2 + scrollX, y: r.top + r.height / 2 + scrollY };
  }

  // The focus goes to El when it can take it, else to the control nearest to where El (or the
  // focused element) stood, else to the page's first control: never to the body.
  function keepFocus(el, place) {
    if (canFocus(el)) return el.focus({ preventScroll: true });
    const candidates = focusable();
    if (!candidates.length) return;
    let best = candidates[0];
    if (place) {
      let bestDistance = Infinity;
      candidates.forEach(function (c) {
        const p = placeOf(c);
        const d = Math.hypot(p.x - place.x, p.y - place.y);
        if (d < bestDistance) { bestDistance = d; best = c; }
      });
    }
    best.focus({ preventScroll: true });
  }

  function treeScrolls() {
    const scrolls = {};
    document.querySelectorAll("[data-kel-tree]").forEach(function (t) { scrolls[t.id] = [t.scrollTop, t.scrollLeft]; });
    return scrolls;
  }

  function restoreScrolls(scrolls) {
    Object.keys(scrolls).forEach(function (id) {
      const t = document.getElementById(id);
      if (t) { t.scrollTop = scrolls[id][0]; t.scrollLeft = scrolls[id][1]; }
    });
  }

  // Kept over a reload of the same page: the focus and the trees' scroll positions.
  function remember(key) {
    sessionStorage.setItem("kel-view", JSON.stringify({ page: form.elements._page.value, focus: key,
      place: placeOf(document.activeElement), scrolls: treeScrolls() }));
  }

  function submit(control, event, arg) {
    fields(control, event, arg).forEach(function (kv) {
      const input = document.createElement("input");
      input.type = "hidden";
      input.name = kv[0];
      input.value = kv[1];
      form.appendChild(input);
    });
    form.submit();
  }

  function reload() {
    setBusy(true, true);
    remember(focusKey(document.activeElement));
    location.assign("/");
  }

  function showError(message) {
    const box = document.getElementById("kel-error");
    box.textContent = message || "";
    box.hidden = !message;
  }

  // A live region stays the element it is, so that a screen reader announces its new text; any
  // other control is replaced.
  function replace(el, html) {
    if (el.getAttribute("role") !== "status") { el.outerHTML = html; return; }
    const template = document.createElement("template");
    template.innerHTML = html;
    const now = template.content.firstElementChild;
    if (!now || now.id !== el.id || now.getAttribute("role") !== "status") { el.outerHTML = html; return; }
    Array.from(el.attributes).forEach(function (a) { if (!now.hasAttribute(a.name)) el.removeAttribute(a.name); });
    Array.from(now.attributes).forEach(function (a) { el.setAttribute(a.name, a.value); });
    el.replaceChildren.apply(el, Array.from(now.childNodes));
  }

  // Applies an answer of /partial or /async; false when the page has to be loaded again.
  function patch(reply) {
    if (reply.reload) return false;
    const style = document.getElementById("kel-style");
    Object.keys(reply.styles || {}).forEach(function (name) { style.appendChild(document.createTextNode(reply.styles[name])); });
    for (const c of reply.controls) {
      const el = document.getElementById(c.id);
      if (!el) return false;
      if (c.html !== undefined) { replace(el, c.html); continue; }
      for (const p of c.parts) {
        const part = el.querySelector('[data-index="' + p.index + '"]');
        if (!part) return false;
        part.outerHTML = p.html;
      }
    }
    return true;
  }

  // Then runs once the answer is patched in (not when the page reloads).
  function post(control, event, arg, then) {
    if (busy) return;
    setBusy(true, !partial);
    if (!partial) {
      remember(focusKey(document.activeElement));
      return submit(control, event, arg);
    }
    const focus = focusKey(document.activeElement);
    const place = placeOf(document.activeElement);
    fetch("/partial", {
      method: "POST",
      credentials: "same-origin",
      headers: { "Content-Type": "application/x-www-form-urlencoded" },
      body: new URLSearchParams(fields(control, event, arg)),
    }).then(function (response) {
      // A session that ended is sent to the start page.
      if (response.redirected) return { reload: true };
      if (!response.ok) throw new Error("The server answered " + response.status + ".");
      return response.json();
    }).then(function (reply) {
      const scrolls = treeScrolls();
      if (!patch(reply)) return reload();
      restoreScrolls(scrolls);
      const el = findKey(focus);
      if (focus && el !== document.activeElement) keepFocus(el, place);
      showError(reply.error);
      setBusy(false);
      if (then) then();
      fillWindows();
    }).catch(function (e) { showError(e.message); setBusy(false); });
  }

  // An async event is answered as a click in the background is; while it runs the user goes on
  // typing, so the edit that raised it keeps its text and caret unless the server changed its text.
  function sendAsync(control, event, arg) {
    const sent = fields(control, event, arg);
    asyncDone = asyncDone.then(function () {
      return fetch("/async", {
        method: "POST",
        credentials: "same-origin",
        headers: { "Content-Type": "application/x-www-form-urlencoded" },
        body: new URLSearchParams(sent),
      }).then(function (response) {
        if (response.redirected) return { reload: true };
        if (!response.ok) throw new Error("The server answered " + response.status + ".");
        return response.json();
      }).then(function (reply) {
        answerAsync(control, (sent.find(function (kv) { return kv[0] === "v." + control; }) || [])[1], reply);
      }).catch(function (e) { showError(e.message); });
    });
  }

  function answerAsync(control, sentText, reply) {
    const typing = document.getElementById(control);
    const focused = typing !== null && typing === document.activeElement;
    const text = typing ? typing.value : undefined;
    const caret = focused && typeof typing.selectionStart === "number" ? [typing.selectionStart, typing.selectionEnd] : null;
    const place = focused ? placeOf(typing) : null;
    if (!patch(reply)) return reload();
    const now = document.getElementById(control);
    if (now && now !== typing && text !== undefined && (now.value === sentText || now.type === "password")) {
      now.value = text;
      if (caret) now.setSelectionRange(caret[0], caret[1]);
    }
    if (focused && now !== document.activeElement) keepFocus(now, place);
    showError(reply.error);
    fillWindows();
  }

  // A control's client-side script runs first; false cancels the click.
  function allowed(el) {
    const script = el.dataset.kelScript;
    return !script || new Function(script).call(el) !== false;
  }

  // --- tabs

  function switchTab(tab) {
    const control = tab.closest("[data-kel-input=tabs]");
    const page = tab.dataset.kelPage;
    control.dataset.kelValue = page;
    control.querySelectorAll(":scope > .kel-tabs > .kel-tab").forEach(function (t) {
      const active = t === tab;
      t.setAttribute("style", active ? t.dataset.kelActiveStyle : t.dataset.kelInactiveStyle);
      t.setAttribute("aria-selected", active ? "true" : "false");
      t.tabIndex = active ? 0 : -1;
    });
    control.querySelectorAll(":scope > .kel-page").forEach(function (p) {
      p.hidden = p.dataset.kelPage !== page;
    });
    showWindows();
  }

  function tabKey(tab, key) {
    const tabs = Array.from(tab.parentElement.children);
    const at = tabs.indexOf(tab);
    let to;
    if (key === "ArrowRight") to = tabs[(at + 1) % tabs.length];
    else if (key === "ArrowLeft") to = tabs[(at - 1 + tabs.length) % tabs.length];
    else if (key === "Home") to = tabs[0];
    else if (key === "End") to = tabs[tabs.length - 1];
    else return false;
    switchTab(to);
    to.focus();
    return true;
  }

  // --- trees

  // The rows of a tree are one flat list of lis, each holding a treeitem, with a gap before and
  // after the window of rows the page holds; its data attributes tell the window.
  // A tree row's height, as the style sheet sets it for this screen.
  function rowHeight() {
    return parseFloat(getComputedStyle(document.documentElement).getPropertyValue("--kel-row")) || 18;
  }
  const treeOf = (el) => el.closest("[data-kel-tree]");
  const listOf = (tree) => tree.querySelector(":scope > ul");
  const rows = (tree) => Array.from(tree.querySelectorAll(":scope > ul > li > .kel-item"));
  const levelOf = (item) => Number(item.getAttribute("aria-level"));
  const isOpen = (item) => item.getAttribute("aria-expanded") === "true";
  const hasKids = (item) => item.hasAttribute("aria-expanded");
  function windowOf(tree) {
    const ul = listOf(tree);
    return { first: Number(ul.dataset.kelFirst), total: Number(ul.dataset.kelRows), count: rows(tree).length };
  }

  function setExpanded(item, open) {
    if (!hasKids(item) || isOpen(item) === open) return;
    const tree = treeOf(item);
    post(tree.id, open ? "expand" : "collapse", item.dataset.index);
  }

  // Row At of the tree (0 is its first row), asking for the window around it when the page does
  // not hold it; then focuses it.
  function focusRow(tree, at) {
    const w = windowOf(tree);
    at = Math.max(0, Math.min(at, w.total - 1));
    if (at >= w.first && at < w.first + w.count) {
      const item = rows(tree)[at - w.first];
      focusItem(item);
      item.scrollIntoView({ block: "nearest" });
      return;
    }
    post(tree.id, "scroll", Math.max(0, at - Math.floor(w.count / 2)), function () {
      const again = document.getElementById(tree.id);
      if (again && windowOf(again).first <= at) focusRow(again, at);
    });
  }

  // The roving tab stop: the focused item is the tree's only item in the tab order.
  function focusItem(item) {
    if (!item) return;
    const tree = treeOf(item);
    tree.querySelectorAll('[role=treeitem][tabindex="0"]').forEach(function (i) { if (i !== item) i.tabIndex = -1; });
    item.tabIndex = 0;
    item.focus({ preventScroll: true });
  }

  // Type-ahead: the keys typed within half a second make one text; the focus moves to the next
  // row whose text starts with it (a single key: after the focused row; more: from it). Rows the
  // page does not hold are searched by the server, which moves the tree's tab stop there.
  let typed = "", typedAt = 0;
  function typeAhead(item, key) {
    const now = Date.now();
    typed = now - typedAt < 500 ? typed + key : key;
    typedAt = now;
    const text = typed.toLowerCase();
    const from = typed.length > 1 ? 1 : 0;
    const tree = treeOf(item);
    const list = rows(tree);
    const w = windowOf(tree);
    const at = list.indexOf(item);
    const held = w.count === w.total;
    for (let step = 1 - from; step <= list.length; step++) {
      const i = at + step;
      if (i >= list.length && !held) break;
      const candidate = list[i % list.length];
      if (candidate.textContent.toLowerCase().startsWith(text)) {
        focusItem(candidate);
        candidate.scrollIntoView({ block: "nearest" });
        return;
      }
    }
    if (held) return;
    post(tree.id, "find", item.dataset.index + "," + from + "," + typed, function () {
      const again = document.getElementById(tree.id);
      const stop = again && again.querySelector('[role=treeitem][tabindex="0"]');
      if (stop) { focusItem(stop); stop.scrollIntoView({ block: "nearest" }); }
    });
  }

  function treeKey(item, key) {
    const tree = treeOf(item);
    const w = windowOf(tree);
    const list = rows(tree);
    const row = w.first + list.indexOf(item);
    if (key === "ArrowDown") focusRow(tree, row + 1);
    else if (key === "ArrowUp") focusRow(tree, row - 1);
    else if (key === "Home") focusRow(tree, 0);
    else if (key === "End") focusRow(tree, w.total - 1);
    else if (key === "ArrowRight") {
      if (hasKids(item) && !isOpen(item)) setExpanded(item, true);
      else if (isOpen(item)) focusRow(tree, row + 1);
    } else if (key === "ArrowLeft") {
      if (isOpen(item)) setExpanded(item, false);
      else if (levelOf(item) > 1) {
        // The parent: the nearest row above with a lower level.
        const at = list.indexOf(item);
        for (let i = at - 1; i >= 0; i--)
          if (levelOf(list[i]) < levelOf(item)) return focusItem(list[i]), true;
      }
    } else if (key === "Enter" || key === " ") item.click();
    else if (key.length === 1) typeAhead(item, key);
    else return false;
    return true;
  }

  // A tree scrolled past the rows the page holds asks for the window around the rows in view.
  function fillWindow(tree) {
    const w = windowOf(tree);
    if (w.count >= w.total) return;
    const top = Math.floor(tree.scrollTop / rowHeight());
    const bottom = Math.ceil((tree.scrollTop + tree.clientHeight) / rowHeight());
    const held = (top >= w.first || w.first === 0) && (bottom <= w.first + w.count || w.first + w.count >= w.total);
    if (!held) post(tree.id, "scroll", Math.max(0, top - Math.floor((w.count - (bottom - top)) / 2)));
  }

  function fillWindows() {
    document.querySelectorAll("[data-kel-tree]").forEach(function (tree) { if (tree.offsetParent) fillWindow(tree); });
  }

  document.addEventListener("scroll", function (e) {
    const t = e.target;
    if (t.matches && t.matches("[data-kel-tree]") && !busy) fillWindow(t);
  }, true);

  // --- grids: the cells ([data-kel-cell], with data-row and data-col) of a [data-kel-grid] are
  // one tab stop; the arrow keys move to the nearest cell in that direction, Home and End to the
  // row's first and last. The focused or hovered cell's label shows in the grid's detail element.

  function gridCells(grid) {
    return Array.from(grid.querySelectorAll("[data-kel-cell]")).map(function (el) {
      return { el: el, row: Number(el.dataset.row), col: Number(el.dataset.col) };
    });
  }

  function focusCell(cell) {
    const grid = cell.closest("[data-kel-grid]");
    grid.querySelectorAll('[data-kel-cell][tabindex="0"]').forEach(function (c) { if (c !== cell) c.tabIndex = -1; });
    cell.tabIndex = 0;
    cell.focus();
  }

  function gridKey(cell, key) {
    const cells = gridCells(cell.closest("[data-kel-grid]"));
    const row = Number(cell.dataset.row), col = Number(cell.dataset.col);
    const inRow = cells.filter(function (c) { return c.row === row; });
    let to = null;
    const nearest = function (list) {
      let best = null;
      list.forEach(function (c) { if (!best || Math.abs(c.col - col) < Math.abs(best.col - col)) best = c; });
      return best;
    };
    if (key === "ArrowRight") to = inRow.find(function (c) { return c.col > col; });
    else if (key === "ArrowLeft") to = inRow.filter(function (c) { return c.col < col; }).pop();
    else if (key === "Home") to = inRow[0];
    else if (key === "End") to = inRow[inRow.length - 1];
    else if (key === "ArrowDown" || key === "ArrowUp") {
      const down = key === "ArrowDown";
      const rows = cells.filter(function (c) { return down ? c.row > row : c.row < row; }).map(function (c) { return c.row; });
      if (rows.length) {
        const next = down ? Math.min.apply(null, rows) : Math.max.apply(null, rows);
        to = nearest(cells.filter(function (c) { return c.row === next; }));
      }
    } else return false;
    if (to) focusCell(to.el);
    return true;
  }

  function showCellDetail(cell) {
    const grid = cell.closest("[data-kel-grid]");
    const detail = grid && document.getElementById(grid.dataset.kelDetail);
    if (detail) detail.textContent = cell.getAttribute("aria-label");
  }

  document.addEventListener("mouseover", function (e) {
    const cell = e.target.closest && e.target.closest("[data-kel-cell]");
    if (cell) showCellDetail(cell);
  });

  document.addEventListener("focusin", function (e) {
    if (e.target.matches && e.target.matches("[role=treeitem]")) focusItem(e.target);
    if (e.target.matches && e.target.matches("[data-kel-cell]")) showCellDetail(e.target);
  });

  document.addEventListener("click", function (e) {
    const t = e.target;
    const button = t.closest("[data-kel-click]");
    if (button) {
      if (!button.disabled && allowed(button)) post(button.id, "click", "");
      return;
    }
    const toggler = t.closest(".kel-toggle");
    if (toggler) {
      const item = toggler.parentElement.querySelector(":scope > .kel-item");
      return busy || setExpanded(item, !isOpen(item));
    }
    const item = t.closest(".kel-item");
    if (item) return post(item.closest("[data-kel-tree]").id, "click", item.dataset.index);
    const tab = t.closest(".kel-tab");
    if (tab) return switchTab(tab);
    const radio = t.closest("[data-kel-radio] input[type=radio]");
    if (radio && !radio.disabled) post(radio.closest("[data-kel-radio]").id, "click", radio.value);
  });

  document.addEventListener("keydown", function (e) {
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    const t = e.target;
    let handled = false;
    if (t.matches("[role=treeitem]")) handled = !busy && treeKey(t, e.key);
    else if (t.matches("[role=tab]")) handled = tabKey(t, e.key);
    else if (t.matches("[data-kel-cell]")) handled = gridKey(t, e.key);
    else if (e.key === "Enter" && t.matches("input[type=text], input[type=password]")) {
      // Enter in a text input clicks the page's default button, as a form's submit button would,
      // once the keys typed before it were answered (they may enable it).
      if (document.querySelector("[data-kel-default]")) {
        asyncDone.then(function () {
          const button = document.querySelector("[data-kel-default]");
          if (button) button.click();
        });
        handled = true;
      }
    }
    if (handled) e.preventDefault();
  });

  // Enter changes no one-line text; its key-up would send the text as it was before the click
  // Enter made, over what that click did.
  document.addEventListener("keyup", function (e) {
    if (e.key === "Enter") return;
    const edit = e.target.closest("[data-kel-keyup]");
    if (edit) sendAsync(edit.id, "keyup", "");
  });

  // A tree whose view is outside the window of rows the page holds (scrolled to the top after a
  // load, or while its tab page was hidden) is scrolled to its tab stop, within the window.
  function showWindows() {
    document.querySelectorAll("[data-kel-tree]").forEach(function (tree) {
      const w = windowOf(tree);
      if (!tree.offsetParent || w.count === 0) return;
      const top = tree.scrollTop / rowHeight(), bottom = (tree.scrollTop + tree.clientHeight) / rowHeight();
      if (bottom > w.first && top < w.first + w.count) return;
      const stop = Math.max(0, rows(tree).findIndex((i) => i.tabIndex === 0));
      const at = Math.round((w.first + stop) * rowHeight() - tree.clientHeight / 2);
      tree.scrollTop = Math.max(w.first * rowHeight(), Math.min(at, (w.first + w.count) * rowHeight() - tree.clientHeight));
    });
  }

  // On arrival the focus goes to the page's first input, else its first control; after a reload of
  // the same page it goes back to the control that was clicked (or the nearest one when that one
  // went or was disabled), and the trees scroll to where they were.
  function arrive() {
    const view = JSON.parse(sessionStorage.getItem("kel-view") || "null");
    sessionStorage.removeItem("kel-view");
    const same = view && view.page === form.elements._page.value;
    if (same) restoreScrolls(view.scrolls || {});
    showWindows();
    if (same && (view.focus || view.place)) return keepFocus(findKey(view.focus), view.place);
    const first = document.querySelector("#kel-page input:not([type=hidden]):not([disabled]):not([readonly])");
    keepFocus(canFocus(first) ? first : null, null);
  }

  // Pages are locked until loaded; a page restored from the back-forward cache is unlocked too.
  setBusy(false);
  if (form) arrive();
  window.addEventListener("pageshow", function () { setBusy(false); });
})();
