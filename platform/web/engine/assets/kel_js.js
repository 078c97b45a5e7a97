// Browser runtime of the web framework: sends clicks, tree-item clicks, radio clicks as POSTs
// (answered 303, then the page reloads), runs asynchronous events with fetch and applies the
// controls they changed, switches tab pages and opens and closes tree items locally.
"use strict";
(function () {
  const form = document.getElementById("kel-form");
  const lock = document.getElementById("kel-lock");
  let busy = false;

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

  function post(control, event, arg) {
    if (busy) return;
    busy = true;
    if (document.body.dataset.lockSubmit === "1") lock.hidden = false;
    fields(control, event, arg).forEach(function (kv) {
      const input = document.createElement("input");
      input.type = "hidden";
      input.name = kv[0];
      input.value = kv[1];
      form.appendChild(input);
    });
    form.submit();
  }

  function showError(message) {
    const box = document.getElementById("kel-error");
    box.textContent = message || "";
    box.hidden = !message;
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
      // The session moved to another page (or ended) meanwhile: load what is current.
      if (reply.reload) { location.assign("/"); return; }
      reply.controls.forEach(function (c) {
        const el = document.getElementById(c.id);
        if (el) el.outerHTML = c.html;
      });
      showError(reply.error);
    }).catch(function (e) { showError(e.message); });
  }

  // A control's client-side script runs first; false cancels the click.
  function allowed(el) {
    const script = el.dataset.kelScript;
    return !script || new Function(script).call(el) !== false;
  }

  function switchTab(tab) {
    const control = tab.closest("[data-kel-input=tabs]");
    const page = tab.dataset.kelPage;
    control.dataset.kelValue = page;
    control.querySelectorAll(":scope > .kel-tabs > .kel-tab").forEach(function (t) {
      t.setAttribute("style", t === tab ? t.dataset.kelActiveStyle : t.dataset.kelInactiveStyle);
    });
    control.querySelectorAll(":scope > .kel-page").forEach(function (p) {
      p.hidden = p.dataset.kelPage !== page;
    });
  }

  function toggle(li) {
    const open = li.classList.toggle("kel-open");
    li.classList.toggle("kel-closed", !open);
    const icon = li.querySelector(":scope > img");
    if (icon && icon.dataset.open !== undefined) {
      const src = open ? icon.dataset.open : icon.dataset.closed;
      icon.hidden = !src;
      if (src) icon.src = src;
    }
  }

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

  // Enter in a text input clicks the page's default button, as a form's submit button would.
  document.addEventListener("keydown", function (e) {
    if (e.key !== "Enter" || !e.target.matches("input[type=text], input[type=password]")) return;
    const button = document.querySelector("[data-kel-default]");
    if (!button) return;
    e.preventDefault();
    button.click();
  });

  document.addEventListener("keyup", function (e) {
    const edit = e.target.closest("[data-kel-keyup]");
    if (edit) sendAsync(edit.id, "keyup", "");
  });

  // Pages are locked until loaded; a page restored from the back-forward cache is unlocked too.
  function unlock() { busy = false; lock.hidden = true; }
  unlock();
  window.addEventListener("pageshow", unlock);
})();
