// The security settings page of the demo in Chromium: opening it as admin, switching tabs in the
// browser, selecting tree items through round trips, the buttons that follow, names shown
// literally, a confirmation that can be declined, and closing back to the main page.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDemo, launchBrowser, signIn, clickAndWait } from "./harness.mjs";

let demo, browser;
before(async () => { demo = await startDemo(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await demo?.stop(); });

// The demo's sample data, as the page lists it:
// tvUsers: 0 admin, 1 admin/SecurityAdmin, 2 alice, 3 alice/ViewReports, 4 bob <admin>,
//          5 bob <admin>/Export <all> & more, 6 carol "cc" o'neil
// tvGroupMembers: 0 Accounting, 1 R&D <lab>, 2 Accounting/alice, 3 R&D <lab>/bob <admin>, ...
// tvUserMembers: 0 admin, 1 alice, 2 bob <admin>, 3 carol "cc" o'neil

const WHITE = "rgb(255, 255, 255)";
const BLUE = "rgb(0, 0, 255)";

async function openSecuritySettings() {
  const page = await browser.newPage();
  await signIn(page, demo.url);
  await clickAndWait(page, "#btSecurity");
  assert.equal(await page.title(), "Security Settings");
  return page;
}

const color = (page, id) => page.$eval(id, (el) => getComputedStyle(el).color);
const highlighted = (page, id) => page.locator(`${id} > span[style="background-color:blue"]`).count();
const enabled = (page, id) => page.isEnabled(id);

test("admin opens the settings, selects items and the buttons follow", async () => {
  const page = await openSecuritySettings();
  assert.ok(await page.isVisible("#tvUsers"));
  assert.equal(await enabled(page, "#btAddUser"), true);
  assert.equal(await enabled(page, "#btRemove"), false);
  assert.equal(await enabled(page, "#btEditUser"), false);

  await clickAndWait(page, "#tvUsers2");
  assert.equal(await page.textContent("#tvUsers2"), "alice");
  assert.equal(await highlighted(page, "#tvUsers2"), 1);
  assert.equal(await color(page, "#tvUsers2"), WHITE);
  assert.equal(await enabled(page, "#btRemove"), true);
  assert.equal(await enabled(page, "#btRemovePermission"), false);
  assert.equal(await enabled(page, "#btAddPermisson"), false);

  // The permission under alice: the highlight moves, alice turns blue, the remove buttons swap.
  await clickAndWait(page, "#tvUsers3");
  assert.equal(await highlighted(page, "#tvUsers3"), 1);
  assert.equal(await highlighted(page, "#tvUsers2"), 0);
  assert.equal(await color(page, "#tvUsers2"), BLUE);
  assert.equal(await enabled(page, "#btRemove"), false);
  assert.equal(await enabled(page, "#btRemovePermission"), true);
  assert.equal(await enabled(page, "#btEditUser"), true);

  await clickAndWait(page, "#tvPermissions1");
  assert.equal(await enabled(page, "#btAddPermisson"), true);
  assert.equal(await highlighted(page, "#tvUsers3"), 1, "another tree's selection stays");
  await page.close();
});

test("names holding markup are shown as text", async () => {
  const page = await openSecuritySettings();
  assert.equal(await page.textContent("#tvUsers4"), "bob <admin>");
  assert.equal(await page.textContent("#tvUsers5"), "Export <all> & more");
  assert.equal(await page.locator("#tvUsers admin, #tvUsers all").count(), 0);
  await clickAndWait(page, "#tvUsers4");
  assert.equal(await page.textContent("#tvUsers4"), "bob <admin>");
  assert.equal(await page.textContent("#tvGroupMembers1"), "R&D <lab>");
  assert.equal(await page.textContent("#tvUserMembers3"), "carol \"cc\" o'neil");
  await page.close();
});

test("a removal asks first, and declining sends nothing", async () => {
  const page = await openSecuritySettings();
  await clickAndWait(page, "#tvUsers2");
  const posts = [];
  page.on("request", (r) => { if (r.method() === "POST") posts.push(r.url()); });
  let asked = "";
  page.once("dialog", (d) => { asked = d.message(); d.dismiss(); });
  await page.click("#btRemove");
  await page.waitForTimeout(300);
  assert.equal(asked, "Are you sure you want to remove the selected User?");
  assert.deepEqual(posts, []);
  await page.close();
});

test("tabs switch in the browser and the selection survives round trips on another tab", async () => {
  const page = await openSecuritySettings();
  const posts = [];
  page.on("request", (r) => { if (r.method() === "POST") posts.push(r.url()); });
  await page.click("#IWTabControl1Page2_tab");
  assert.ok(await page.isVisible("#tvGroupMembers"));
  assert.ok(!(await page.isVisible("#tvUsers")));
  assert.deepEqual(posts, [], "switching tabs asks the server nothing");

  await clickAndWait(page, "#tvGroupMembers3");
  assert.ok(await page.isVisible("#tvGroupMembers"), "the page comes back on the Membership tab");
  assert.equal(await highlighted(page, "#tvGroupMembers3"), 1);
  assert.equal(await enabled(page, "#btRemovePermMembers"), true);
  assert.equal(await enabled(page, "#btAddPermMembers"), false);
  await clickAndWait(page, "#tvUserMembers1");
  assert.equal(await enabled(page, "#btAddPermMembers"), true);
  assert.equal(await enabled(page, "#btRemoveMembers"), true);

  await page.click("#IWTabControl1Page1_tab");
  await clickAndWait(page, "#tvGroups0");
  assert.ok(await page.isVisible("#tvGroups"));
  assert.equal(await enabled(page, "#btRemoveGroup"), true);
  assert.equal(await enabled(page, "#btRemovePermGroup"), false);
  assert.equal(await highlighted(page, "#tvGroupMembers3"), 1, "the Membership tab's selection stays");

  await clickAndWait(page, "#btCloseGroup");
  assert.match(await page.textContent("#lbWelcome"), /Signed in as admin/);
  assert.equal(await page.locator("#tvUsers").count(), 0);
  await page.close();
});

test("the users-only dialog (ShowGroups false in the stored layout) shows only the Users tab", async () => {
  const page = await browser.newPage();
  await signIn(page, demo.url);
  await clickAndWait(page, "#btUserSettings");
  assert.equal(await page.title(), "User Settings");
  assert.equal(await page.locator("#IWTabControl1Page0_tab").count(), 1);
  assert.equal(await page.locator("#IWTabControl1Page1_tab").count(), 0);
  assert.equal(await page.locator("#IWTabControl1Page2_tab").count(), 0);
  assert.equal(await page.locator("#tvGroups").count(), 0);
  assert.equal(await page.locator("#tvUserMembers").count(), 0);
  assert.match(await page.textContent("#tvUsers"), /bob <admin>/);
  await clickAndWait(page, "#btClose");
  assert.equal(await page.locator("#btUserSettings").count(), 1);
  await page.close();
});
