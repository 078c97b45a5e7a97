// Keyboard and screen-reader use of the demo in Chromium: a run driven by the keyboard alone
// (no mouse event reaches the page) that signs in, opens the security settings, selects a user
// and gives a group a permission; and axe-core on every page of the demo, which must find no
// serious or critical violation.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import AxeBuilder from "@axe-core/playwright";
import { startDemo, launchBrowser, pressAndWait, settled, ADMIN_PASSWORD } from "./harness.mjs";
import { outline } from "./security_trees.mjs";
import { demoPages } from "./demo_pages.mjs";

let demo, browser;
before(async () => { demo = await startDemo(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await demo?.stop(); });

const focused = (page) => page.evaluate(() => {
  const el = document.activeElement;
  // The text as shown: without the notes only screen readers read.
  const shown = el.cloneNode(true);
  shown.querySelectorAll(".kel-sr").forEach((note) => note.remove());
  return { id: el.id, role: el.getAttribute("role"), text: shown.textContent, tree: el.closest("[data-kel-tree]")?.id ?? "" };
});

// Presses Tab until the focus is on what Wanted accepts; fails after a full round.
async function tabTo(page, wanted, what) {
  for (let i = 0; i < 40; i++) {
    await page.keyboard.press("Tab");
    if (wanted(await focused(page))) return;
  }
  throw new Error("Tab never reached " + what);
}

test("a keyboard alone signs in, selects a user and gives a group a permission", async () => {
  const page = await browser.newPage();
  // Every mouse event the page sees is counted; the run must leave the count at 0.
  await page.addInitScript(() => {
    window.mouseEvents = 0;
    for (const type of ["mousedown", "mouseup", "pointerdown"])
      document.addEventListener(type, () => { window.mouseEvents++; }, true);
  });
  await page.goto(demo.url);
  await settled(page);
  assert.equal((await focused(page)).id, "edUserName", "the first input has the focus on arrival");
  await page.keyboard.type("admin");
  await page.keyboard.press("Tab");
  assert.equal((await focused(page)).id, "edPassword");
  await page.keyboard.type(ADMIN_PASSWORD);
  await pressAndWait(page, "Enter");

  await tabTo(page, (f) => f.id === "btSecurity", "Security Settings");
  await pressAndWait(page, "Enter");
  assert.equal(await page.title(), "Security Settings");

  // Into the users tree: one tab stop, then the arrow keys (admin, its permission, alice).
  await tabTo(page, (f) => f.tree === "tvUsers", "the users tree");
  assert.equal((await focused(page)).text, "admin");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowDown");
  assert.equal((await focused(page)).text, "alice");
  await pressAndWait(page, "Enter");
  assert.equal(await page.getAttribute("#tvUsers2", "aria-selected"), "true");
  assert.equal((await focused(page)).id, "tvUsers2", "the focus stays on the item clicked");
  assert.equal(await page.isEnabled("#btRemove"), true);

  // The tabs: the active tab is the tab stop, the arrow key switches to Groups.
  await tabTo(page, (f) => f.role === "tab", "the tabs");
  await page.keyboard.press("ArrowRight");
  assert.equal((await focused(page)).id, "IWTabControl1Page1_tab");
  assert.equal(await page.getAttribute("#IWTabControl1Page1_tab", "aria-selected"), "true");
  assert.ok(await page.isVisible("#tvGroups"));

  await tabTo(page, (f) => f.tree === "tvGroups", "the groups tree");
  const group = (await focused(page)).text;
  await pressAndWait(page, "Enter");
  await tabTo(page, (f) => f.tree === "tvPermGroups", "the permissions tree");
  await page.keyboard.press("End");
  const permission = (await focused(page)).text;
  await pressAndWait(page, "Enter");
  await tabTo(page, (f) => f.id === "btAddPermGroup", "Add Permisson");
  await pressAndWait(page, "Enter");
  assert.ok((await outline(page, "tvGroups")).includes(`${group}/${permission}`), "the group has the permission");
  assert.equal(await page.evaluate(() => window.mouseEvents), 0, "no mouse event at all");
  await page.close();
});

for (const [name, open] of Object.entries(demoPages)) {
  test(`axe-core finds no serious or critical violation: ${name}`, async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await open(page, demo.url);
    await settled(page);
    const { violations } = await new AxeBuilder({ page }).analyze();
    const grave = violations.filter((v) => v.impact === "serious" || v.impact === "critical");
    assert.deepEqual(grave.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).slice(0, 5).join(", ")}`), []);
    await context.close();
  });
}
