// The trees of the demo's security settings page, read and clicked by the items' texts. An
// item's id is fixed when the item is made, so after items were removed and others added two
// items may share one; the flat index (data-index) is what a click sends.
import assert from "node:assert/strict";
import { clickAndWait, signIn } from "./harness.mjs";

// Each row of the tree the page holds, in order, as its text as shown (without the notes only
// screen readers read), a child as "parent/child" (its parent: the nearest row above of a lower
// level).
export function outline(page, tree) {
  return page.$$eval(`#${tree} span.kel-item`, (items) => items.map((item, at) => {
    const shown = (el) => {
      const copy = el.cloneNode(true);
      copy.querySelectorAll(".kel-sr").forEach((note) => note.remove());
      return copy.textContent;
    };
    const level = Number(item.getAttribute("aria-level"));
    let parent = null;
    for (let i = at - 1; i >= 0 && !parent; i--) if (Number(items[i].getAttribute("aria-level")) < level) parent = items[i];
    return (parent ? shown(parent) + "/" : "") + shown(item);
  }));
}

// Clicks the item at Path ("alice" or "alice/ViewReports") and waits for the page to come back.
export async function clickItem(page, tree, path) {
  const items = await outline(page, tree);
  const at = items.indexOf(path);
  if (at < 0) throw new Error(`no item ${path} in ${tree}: ${items.join(", ")}`);
  const index = await page.$$eval(`#${tree} span.kel-item`, (all, i) => all[i].dataset.index, at);
  await clickAndWait(page, `#${tree} span.kel-item[data-index="${index}"]`);
}

// Clicks a button that asks for a confirmation, accepts or declines it, and answers the question
// asked. Declined, no request is sent, so nothing reloads.
export async function clickConfirmed(page, selector, accept) {
  let asked = "";
  page.once("dialog", (dialog) => { asked = dialog.message(); accept ? dialog.accept() : dialog.dismiss(); });
  if (accept) await clickAndWait(page, selector);
  else {
    await page.click(selector);
    await page.waitForTimeout(300);
  }
  return asked;
}

// Signs admin in and opens the security settings from the main page.
export async function openSecuritySettings(browser, url) {
  const page = await browser.newPage();
  await signIn(page, url);
  await clickAndWait(page, "#btSecurity");
  return page;
}

export const showTab = (page, index) => page.click(`#IWTabControl1Page${index}_tab`);

// Adds a user through the Add User page and comes back to the security settings.
export async function addUser(page, name, password, fullName = name) {
  await clickAndWait(page, "#btAddUser");
  await page.fill("#edUserName", name);
  await page.fill("#edFullName", fullName);
  await page.fill("#edPassword", password);
  await page.fill("#edVerify", password);
  await clickAndWait(page, "#cbOK");
  assert.equal(await page.title(), "Security Settings");
}
