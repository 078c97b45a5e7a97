// Form policies on the demo in Chromium: the administrator edits the main page's policies on the
// designer page (components grouped by class, a new policy with a type and two components, OK,
// and a deletion that can be declined), and sample users see the governed controls by group.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDemo, launchBrowser, signIn, clickAndWait } from "./harness.mjs";
import { outline, clickItem, clickConfirmed, openSecuritySettings } from "./security_trees.mjs";

let demo, browser;
before(async () => { demo = await startDemo(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await demo?.stop(); });

async function openDesigner() {
  const page = await browser.newPage();
  await signIn(page, demo.url);
  await clickAndWait(page, "#btFormPolicy");
  assert.equal(await page.title(), "Form Policy");
  return page;
}

// The top-level entries of a tree, in order.
const topLevel = (page, tree) =>
  page.$$eval(`#${tree} > ul > li > span.kel-item[aria-level="1"]`, (items) => items.map((item) => item.textContent));

// The image shown beside the top-level entry with that text (the path of its icon's image).
const entryImage = (page, tree, text) =>
  page.$$eval(`#${tree} > ul > li > span.kel-item[aria-level="1"]`, (items, wanted) => {
    const item = items.find((i) => i.textContent === wanted);
    const icon = item && getComputedStyle(item, "::before");
    if (!icon || icon.display === "none") return "";
    const url = /^url\("(.*)"\)$/.exec(icon.backgroundImage);
    return url ? new URL(url[1]).pathname : "";
  }, text);

async function addPolicy(page, name) {
  await page.type("#edAddPolicy", name);
  await page.waitForSelector("#btAddPolicy:not([disabled])");
  await clickAndWait(page, "#btAddPolicy");
  assert.equal(await page.textContent("#lbWarning"), "");
}

test("the administrator adds a typed policy with two components and finds it stored", async () => {
  const page = await openDesigner();
  assert.deepEqual(await topLevel(page, "tvComponents"), ["TIWRegion", "TIWLabel", "TIWButton", "TIWEdit"]);
  const components = await outline(page, "tvComponents");
  for (const entry of ["TIWButton/btSampleSave", "TIWButton/btSampleReports", "TIWEdit/edSampleName",
                       "TIWLabel/lbSampleNotes"])
    assert.ok(components.includes(entry), entry);
  assert.ok(!components.some((entry) => /btFormPolicy|btLogout/.test(entry)), "the ignore list keeps them off");
  assert.deepEqual(await outline(page, "tvPolicies"),
                   ["EditCustomers", "EditCustomers/edSampleName", "EditCustomers/btSampleSave"]);
  assert.equal(await entryImage(page, "tvPolicies", "EditCustomers"), "/files/disable.gif");

  await addPolicy(page, "ViewReports");
  assert.equal(await entryImage(page, "tvPolicies", "ViewReports"), "", "no type yet, no image");
  await clickItem(page, "tvPolicies", "ViewReports");
  assert.equal(await page.isEnabled("#rgPolicyType_1"), true);
  await clickAndWait(page, "#rgPolicyType_1");
  assert.equal(await entryImage(page, "tvPolicies", "ViewReports"), "/files/hide.gif");
  for (const component of ["TIWButton/btSampleReports", "TIWLabel/lbSampleNotes"]) {
    await clickItem(page, "tvComponents", component);
    await clickAndWait(page, "#btAddComp");
  }
  const withComponents = await outline(page, "tvPolicies");
  assert.ok(withComponents.includes("ViewReports/btSampleReports") && withComponents.includes("ViewReports/lbSampleNotes"));

  await clickAndWait(page, "#btOK");
  assert.equal(await page.title(), "Quelvo Security Demo");
  await clickAndWait(page, "#btFormPolicy");
  assert.deepEqual(await outline(page, "tvPolicies"),
                   ["EditCustomers", "EditCustomers/edSampleName", "EditCustomers/btSampleSave", "ViewReports",
                    "ViewReports/btSampleReports", "ViewReports/lbSampleNotes"]);
  assert.equal(await entryImage(page, "tvPolicies", "ViewReports"), "/files/hide.gif");
  await page.close();
});

test("deleting a policy asks first; declined it changes nothing, accepted it is gone at once", async () => {
  const page = await openDesigner();
  await addPolicy(page, "Temporary");
  await clickAndWait(page, "#btOK");
  await clickAndWait(page, "#btFormPolicy");
  await clickItem(page, "tvPolicies", "Temporary");
  const before = await outline(page, "tvPolicies");
  assert.equal(await clickConfirmed(page, "#btDelPolicy", false),
               "Are you sure you want to delete the selected Policy?");
  assert.deepEqual(await outline(page, "tvPolicies"), before);
  await clickConfirmed(page, "#btDelPolicy", true);
  assert.ok(!(await outline(page, "tvPolicies")).includes("Temporary"));
  await clickAndWait(page, "#btCancel");  // the deletion is stored already
  await clickAndWait(page, "#btFormPolicy");
  assert.ok(!(await outline(page, "tvPolicies")).includes("Temporary"));
  await page.close();
});

// The sample users have no password: the administrator gives one on the edit-user page.
async function givePassword(user, password) {
  const page = await openSecuritySettings(browser, demo.url);
  await clickItem(page, "tvUsers", user);
  await clickAndWait(page, "#btEditUser");
  await page.fill("#edPassword", password);
  await page.fill("#edVerify", password);
  await clickAndWait(page, "#cbOK");
  await page.close();
}

test("a sample user outside the policy's group sees the governed controls disabled, one inside enabled", async () => {
  await givePassword("alice", "E2e-pass-A-7k");      // in Accounting
  await givePassword("carol \"cc\" o'neil", "E2e-pass-C-7k");  // in R&D <lab>, which holds EditCustomers
  for (const [user, password, enabled] of [["alice", "E2e-pass-A-7k", false],
                                           ["carol \"cc\" o'neil", "E2e-pass-C-7k", true]]) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, demo.url, user, password);
    assert.match(await page.textContent("#lbWelcome"), /Signed in as/);
    assert.equal(await page.isEnabled("#edSampleName"), enabled, user);
    assert.equal(await page.isEnabled("#btSampleSave"), enabled, user);
    assert.equal(await page.isEnabled("#btFormPolicy"), false, "only SecurityAdmin opens the designer");
    await context.close();
  }
});

// The region that holds Form Policy and Sign out, which the page's form-policy dialog ignores, can
// be named by a policy; the designer warns that the policy governs the region's other controls
// only, and after a new sign-in the administrator still has both buttons (and nothing else there).
test("a hide policy on the main page's region never takes away Form Policy or Sign out", async () => {
  const page = await openDesigner();
  await addPolicy(page, "Lockdown");
  await clickItem(page, "tvPolicies", "Lockdown");
  await clickAndWait(page, "#rgPolicyType_1");
  await clickItem(page, "tvComponents", "TIWRegion/IWRegion1");
  await clickAndWait(page, "#btAddComp");
  assert.match(await page.textContent("#lbWarning"), /IWRegion1 holds components that no policy may change/);
  await clickAndWait(page, "#btOK");
  await page.close();

  const context = await browser.newContext();
  const again = await context.newPage();
  await signIn(again, demo.url);
  for (const id of ["#btFormPolicy", "#btLogout"]) assert.equal(await again.isEnabled(id), true, id);
  assert.equal(await again.locator("#btSecurity").count(), 0, "the region's other buttons are hidden");
  await clickAndWait(again, "#btFormPolicy");
  assert.match(await again.textContent("#lbWarning"), /IWRegion1 holds components/);
  await clickItem(again, "tvPolicies", "Lockdown");
  await clickConfirmed(again, "#btDelPolicy", true);
  await clickAndWait(again, "#btCancel");
  assert.equal(await again.locator("#btSecurity").count(), 1, "the policy is gone");
  await clickAndWait(again, "#btLogout");
  assert.equal(await again.locator("#btLogin").count(), 1, "signed out");
  await context.close();
});
