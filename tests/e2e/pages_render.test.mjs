// The pages render as designed in any browser: the layouts' fonts are served, no control's text
// overflows its box, long texts wrap, a narrow screen scrolls the page at 1:1; messages are live
// regions tied to their fields, the focus never falls to the body, and Enter in the policy-name
// field adds the policy.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDemo, launchBrowser, signIn, clickAndWait, settled, ADMIN_PASSWORD } from "./harness.mjs";
import { outline } from "./security_trees.mjs";
import { demoPages } from "./demo_pages.mjs";

let demo, browser;
before(async () => { demo = await startDemo(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await demo?.stop(); });

// Every control whose content is wider or taller than its box (a caption that wrapped, a label
// pushed out of its group), and the served fonts the page does not have loaded.
const layoutFaults = (page) => page.evaluate(async () => {
  await document.fonts.ready;
  const faults = [];
  for (const family of ["Tahoma", "MS Sans Serif"])
    if ((await document.fonts.load(`10pt "${family}"`)).length === 0) faults.push(`font ${family} not served`);
  const boxes = document.querySelectorAll("#kel-page button, #kel-page .kel-radio, #kel-page [role=radiogroup], #kel-page .kel-tab, #kel-page span[id]");
  for (const el of boxes) {
    if (el.getClientRects().length === 0 || el.closest("[data-kel-tree]")) continue;
    if (el.scrollWidth > el.clientWidth + 1 || el.scrollHeight > el.clientHeight + 1)
      faults.push(`${el.id || el.textContent.trim()}: ${el.scrollWidth}x${el.scrollHeight} px in ${el.clientWidth}x${el.clientHeight}`);
  }
  // A radio item overlapping a control beside it would pass its clicks on.
  for (const item of document.querySelectorAll("#kel-page .kel-radio")) {
    const r = item.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + Math.min(r.width - 2, 40), r.top + r.height / 2);
    if (hit && !item.contains(hit)) faults.push(`${item.textContent.trim()}: covered by ${hit.id || hit.tagName}`);
  }
  return faults;
});

for (const [name, open] of Object.entries(demoPages)) {
  test(`no control's content overflows its box: ${name}`, async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await open(page, demo.url);
    await settled(page);
    assert.deepEqual(await layoutFaults(page), []);
    assert.notEqual(await page.evaluate(() => document.activeElement.tagName), "BODY", "the focus is on a control");
    await context.close();
  });
}

test("a long message wraps in the error box, and a narrow screen scrolls the page at 1:1", async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 800 }, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await signIn(page, demo.url);
  await clickAndWait(page, "#btSecurity");
  const view = await page.evaluate(() => ({ scale: visualViewport.scale, width: visualViewport.width, page: document.documentElement.scrollWidth }));
  assert.equal(view.scale, 1);
  assert.ok(view.width <= 391 && view.page > view.width, `the page (${view.page} px) scrolls sideways in ${view.width} px`);
  const heights = await page.$$eval("#tvUsers [role=treeitem]", (items) => items.map((i) => i.parentElement.getBoundingClientRect().height));
  assert.ok(heights.length > 0 && heights.every((h) => h >= 24), `tree items are ${heights.join(", ")} px tall`);
  const width = await page.evaluate(() => {
    const box = document.getElementById("kel-error");
    box.textContent = "x".repeat(5000);
    box.hidden = false;
    return box.getBoundingClientRect().width;
  });
  assert.ok(width <= 700, `the error box is ${width} px wide`);
  await context.close();
});

test("messages are announced and mark their fields; a changed password is confirmed on the main page", async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await signIn(page, demo.url);
  await clickAndWait(page, "#btChangePassword");
  assert.equal(await page.getAttribute("#lbMessage", "role"), "status");
  await page.fill("#edCurrentPassword", "not-the-password");
  await page.fill("#edNewPassword", "Next-e2e-pw-1");
  await page.fill("#edConfirmPassword", "Next-e2e-pw-1");
  await clickAndWait(page, "#btOK");
  assert.match(await page.textContent("#lbMessage"), /not correct/);
  assert.equal(await page.getAttribute("#edCurrentPassword", "aria-invalid"), "true");
  assert.equal(await page.getAttribute("#edCurrentPassword", "aria-describedby"), "lbMessage");
  assert.equal(await page.getAttribute("#edNewPassword", "aria-invalid"), null);
  await page.fill("#edCurrentPassword", ADMIN_PASSWORD);
  await page.fill("#edNewPassword", "Next-e2e-pw-1");
  await page.fill("#edConfirmPassword", "Next-e2e-pw-1");
  await clickAndWait(page, "#btOK");
  assert.equal(await page.textContent("#lbMessage"), "Your password was changed.");
  assert.equal(await page.getAttribute("#lbMessage", "role"), "status");
  // Back as it was, for the other tests of this server.
  await clickAndWait(page, "#btChangePassword");
  await page.fill("#edCurrentPassword", "Next-e2e-pw-1");
  await page.fill("#edNewPassword", ADMIN_PASSWORD);
  await page.fill("#edConfirmPassword", ADMIN_PASSWORD);
  await clickAndWait(page, "#btOK");
  assert.equal(await page.textContent("#lbMessage"), "Your password was changed.");
  await context.close();
});

test("Enter in the policy name adds the policy; a name taken marks the field; the focus stays on a control", async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await signIn(page, demo.url);
  await clickAndWait(page, "#btFormPolicy");
  assert.ok(await page.getAttribute("#rgPolicyType", "title"), "the radio group is named");
  await page.focus("#edAddPolicy");
  await page.keyboard.type("EnterPolicy");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.getElementById("tvPolicies").textContent.includes("EnterPolicy"));
  await settled(page);
  assert.ok((await outline(page, "tvPolicies")).includes("EnterPolicy"));
  await page.fill("#edAddPolicy", "");
  await page.keyboard.type("enterpolicy");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.getElementById("lbWarning").textContent !== "");
  await settled(page);
  assert.equal(await page.getAttribute("#edAddPolicy", "aria-invalid"), "true");
  assert.equal(await page.getAttribute("#edAddPolicy", "aria-describedby"), "lbWarning");
  assert.notEqual(await page.evaluate(() => document.activeElement.tagName), "BODY");
  await context.close();
});

test("when the focused button is disabled by its own click, the focus goes to the nearest control", async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await signIn(page, demo.url);
  await clickAndWait(page, "#btSecurity");
  await clickAndWait(page, "#tvUsers3");  // alice/ViewReports
  await page.focus("#btRemovePermission");
  page.once("dialog", (dialog) => dialog.accept());
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.getElementById("btRemovePermission").disabled);
  await settled(page);
  const focus = await page.evaluate(() => ({ id: document.activeElement.id, onPage: document.getElementById("kel-page").contains(document.activeElement),
                                             disabled: document.activeElement.disabled === true }));
  assert.ok(focus.onPage, "the focus is on a control of the page, not the body");
  assert.equal(focus.disabled, false, focus.id);
  await context.close();
});

test("an unknown address answers a page in the pages' look", async () => {
  const page = await browser.newPage();
  const response = await page.goto(demo.url + "nowhere");
  assert.equal(response.status(), 404);
  assert.equal(await page.evaluate(() => getComputedStyle(document.body).fontFamily.includes("Tahoma")), true);
  await clickAndWait(page, "a[href='/']");
  assert.ok(await page.isVisible("#edUserName"), "the way back leads to the start page");
  await page.close();
});
