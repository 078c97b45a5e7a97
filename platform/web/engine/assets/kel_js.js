// Browser runtime of the web framework. Clicks, tree-item clicks and radio clicks are sent in the
// background (POST /partial) and the page patches the controls the answer names, keeping scroll
// positions and focus; when the answer asks for it (another page, nothing to patch) the page is
// loaded again. Without fetch, or with localStorage "kel-partial" set to "off", a click is a
// plain POST answered 303, and the page reloads. Asynchronous events run with fetch too. Tab
// pages switch, and tree items open and close, in the browser; both follow the keyboard patterns
// of the accessibility guidelines (arrow keys, Home, End, Enter and Space).
// document.documentElement.dataset.kelState is "busy" while a request of the page runs, else
// "idle".
"use strict";
(function () {
  const form = document.getElementById("kel-form");
  const lock = document.getElementById("kel-lock");
  const root = document.documentElement;
  const partial = typeof fetch === "function" && localStorage.getItem("kel-partial") !== "off";
  let busy = false;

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
    sessionStorage.setItem("kel-view", JSON.stringify({ page: form.elements._page.value, focus: key, scrolls: treeScrolls() }));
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

  // Applies an answer of /partial or /async; false when the page has to be loaded again.
  function patch(reply) {
    if (reply.reload) return false;
    const style = document.getElementById("kel-style");
    Object.keys(reply.styles || {}).forEach(function (name) { style.appendChild(document.createTextNode(reply.styles[name])); });
    for (const c of reply.controls) {
      const el = document.getElementById(c.id);
      if (!el) return false;
      if (c.html !== undefined) { el.outerHTML = c.html; continue; }
      for (const p of c.parts) {
        const part = el.querySelector('[data-index="' + p.index + '"]');
        if (!part) return false;
        part.outerHTML = p.html;
      }
    }
    return true;
  }

  function post(control, event, arg) {
    if (busy) return;
    setBusy(true, !partial);
    if (!partial) {
      remember(focusKey(document.activeElement));
      return submit(control, event, arg);
    }
    const focus = focusKey(document.activeElement);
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
      // A file the handler handed over (an export) is saved; the page stays.
      if (reply.download) location.assign(reply.download);
      restoreScrolls(scrolls);
      const el = findKey(focus);
      if (el && el !== document.activeElement) el.focus({ preventScroll: true });
      showError(reply.error);
      setBusy(false);
    }).catch(function (e) { showError(e.message); setBusy(false); });
  }

  function sendAsync(control, event, arg) {
    fetch("/async", {
      method: "POST",
      credentials: "same-origin",
      headers: { "Content-Type": "application/x-www-form-urlencoded" },
      body: new URLSearchParams(fields(control, event, arg)),
    }).then(function (response) {
      if (!response.ok) throw new Error("The server answered " + response.status + ".");
      return response.json();
    }).then(function (reply) {
      patch(reply);
      showError(reply.error);
    }).catch(function (e) { showError(e.message); });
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

  function toggle(li) {
    const open = li.classList.toggle("kel-open");
    li.classList.toggle("kel-closed", !open);
    const item = li.querySelector(":scope > .kel-item");
    if (item) item.setAttribute("aria-expanded", open ? "true" : "false");
  }

  const itemOf = (li) => li && li.querySelector(":scope > .kel-item");
  const parentLi = (li) => li.parentElement.closest("[data-kel-tree] li");
  const childLis = (li) => { const ul = li.querySelector(":scope > ul"); return ul ? ul.children : []; };
  const isOpen = (li) => li.classList.contains("kel-open");

  function nextLi(li) {
    if (isOpen(li) && childLis(li).length) return childLis(li)[0];
    for (let at = li; at; at = parentLi(at)) if (at.nextElementSibling) return at.nextElementSibling;
    return null;
  }

  function lastShown(li) {
    while (isOpen(li) && childLis(li).length) li = childLis(li)[childLis(li).length - 1];
    return li;
  }

  function prevLi(li) {
    return li.previousElementSibling ? lastShown(li.previousElementSibling) : parentLi(li);
  }

  // The roving tab stop: the focused item is the tree's only item in the tab order.
  function focusItem(item) {
    if (!item) return;
    const tree = item.closest("[data-kel-tree]");
    tree.querySelectorAll('[role=treeitem][tabindex="0"]').forEach(function (i) { if (i !== item) i.tabIndex = -1; });
    item.tabIndex = 0;
    item.focus();
  }

  function treeKey(item, key) {
    const li = item.parentElement;
    const tree = item.closest("[data-kel-tree]");
    const top = tree.querySelector(":scope > ul");
    if (key === "ArrowDown") focusItem(itemOf(nextLi(li)));
    else if (key === "ArrowUp") focusItem(itemOf(prevLi(li)));
    else if (key === "Home") focusItem(itemOf(top.firstElementChild));
    else if (key === "End") focusItem(itemOf(lastShown(top.lastElementChild)));
    else if (key === "ArrowRight") {
      if (li.classList.contains("kel-closed")) toggle(li);
      else if (isOpen(li) && childLis(li).length) focusItem(itemOf(childLis(li)[0]));
    } else if (key === "ArrowLeft") {
      if (isOpen(li)) toggle(li);
      else if (parentLi(li)) focusItem(itemOf(parentLi(li)));
    } else if (key === "Enter" || key === " ") item.click();
    else return false;
    return true;
  }

  document.addEventListener("focusin", function (e) {
    if (e.target.matches && e.target.matches("[role=treeitem]")) focusItem(e.target);
  });

  document.addEventListener("click", function (e) {
    const t = e.target;
    const button = t.closest("[data-kel-click]");
    if (button) {
      if (!button.disabled && allowed(button)) post(button.id, "click", "");
      return;
    }
    const toggler = t.closest(".kel-toggle");
    if (toggler) return toggle(toggler.parentElement);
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
    else if (e.key === "Enter" && t.matches("input[type=text], input[type=password]")) {
      // Enter in a text input clicks the page's default button, as a form's submit button would.
      const button = document.querySelector("[data-kel-default]");
      if (button) { button.click(); handled = true; }
    }
    if (handled) e.preventDefault();
  });

  document.addEventListener("keyup", function (e) {
    const edit = e.target.closest("[data-kel-keyup]");
    if (edit) sendAsync(edit.id, "keyup", "");
  });

  // On arrival the focus goes to the page's first input; after a reload of the same page it goes
  // back to the control that was clicked, and the trees scroll to where they were.
  function arrive() {
    const view = JSON.parse(sessionStorage.getItem("kel-view") || "null");
    sessionStorage.removeItem("kel-view");
    if (view && view.page === form.elements._page.value) {
      restoreScrolls(view.scrolls || {});
      const el = findKey(view.focus);
      if (el && !el.disabled) return el.focus({ preventScroll: true });
    }
    const first = document.querySelector("#kel-page input:not([type=hidden]):not([disabled]):not([readonly])");
    if (first) first.focus();
  }

  // Pages are locked until loaded; a page restored from the back-forward cache is unlocked too.
  setBusy(false);
  if (form) arrive();
  window.addEventListener("pageshow", function () { setBusy(false); });
})();
