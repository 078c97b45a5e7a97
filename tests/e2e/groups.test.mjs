// Groups and memberships on the demo's security settings page in Chromium: a group made through
// the edit-group page, given a permission and members, renamed with its permission and members
// following, and removed after a confirmation; and removing a user from the Membership tab.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDemo, launchBrowser, clickAndWait } from "./harness.mjs";
import { outline, clickItem, clickConfirmed, openSecuritySettings, showTab } from "./security_trees.mjs";

let demo, browser;
before(async () => { demo = await startDemo(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await demo?.stop(); });

const GROUPS = 1;
const MEMBERSHIP = 2;

async function saveGroup(page, name, description) {
  assert.equal(await page.title(), "Edit Group");
  if (name !== undefined) await page.fill("#edGroupName", name);
  if (description !== undefined) await page.fill("#edGroupDescription", description);
  await clickAndWait(page, "#cbOK");
}

test("a group gets a permission and members, keeps them when renamed, and goes when removed", async () => {
  const page = await openSecuritySettings(browser, demo.url);
  await showTab(page, GROUPS);
  await clickAndWait(page, "#btAddGroup");
  assert.equal(await page.$eval("#IWImageFile1", (img) => img.naturalWidth), 16, "the page's image is served");
  await saveGroup(page, "Sales & <co>", "Selling things");
  assert.ok(await page.isVisible("#tvGroups"), "back on the Groups tab");
  assert.ok((await outline(page, "tvGroups")).includes("Sales & <co>"));

  await clickItem(page, "tvGroups", "Sales & <co>");
  await clickItem(page, "tvPermGroups", "Export <all> & more");
  await clickAndWait(page, "#btAddPermGroup");
  assert.ok((await outline(page, "tvGroups")).includes("Sales & <co>/Export <all> & more"));

  await showTab(page, MEMBERSHIP);
  await clickItem(page, "tvGroupMembers", "Sales & <co>");
  for (const user of ["alice", "carol \"cc\" o'neil"]) {
    await clickItem(page, "tvUserMembers", user);
    await clickAndWait(page, "#btAddPermMembers");
  }
  assert.deepEqual((await outline(page, "tvGroupMembers")).filter((i) => i.startsWith("Sales & <co>/")),
                   ["Sales & <co>/alice", "Sales & <co>/carol \"cc\" o'neil"]);
  await clickItem(page, "tvGroupMembers", "Sales & <co>/alice");
  assert.equal(await clickConfirmed(page, "#btRemovePermMembers", true),
               "Are you sure you want to remove the selected User?");
  assert.deepEqual((await outline(page, "tvGroupMembers")).filter((i) => i.startsWith("Sales & <co>/")),
                   ["Sales & <co>/carol \"cc\" o'neil"]);
  assert.ok((await outline(page, "tvUserMembers")).includes("alice"), "the user itself stays");

  // Renamed through its permission item, which stands for the group: the description shows, and
  // the permission and the remaining member follow the new name.
  await showTab(page, GROUPS);
  await clickItem(page, "tvGroups", "Sales & <co>/Export <all> & more");
  await clickAndWait(page, "#btEditGroup");
  assert.equal(await page.inputValue("#edGroupName"), "Sales & <co>");
  assert.equal(await page.inputValue("#edGroupDescription"), "Selling things");
  await saveGroup(page, "Sales EU");
  const groups = await outline(page, "tvGroups");
  assert.ok(groups.includes("Sales EU/Export <all> & more"));
  assert.ok(!groups.some((g) => g.startsWith("Sales & <co>")));
  assert.ok((await outline(page, "tvGroupMembers")).includes("Sales EU/carol \"cc\" o'neil"));

  await clickItem(page, "tvGroups", "Sales EU");
  assert.equal(await clickConfirmed(page, "#btRemoveGroup", false), "Are you sure you want to remove the selected Group?");
  assert.deepEqual(await outline(page, "tvGroups"), groups, "declined: nothing changes");
  await clickConfirmed(page, "#btRemoveGroup", true);
  assert.ok(!(await outline(page, "tvGroups")).some((g) => g.startsWith("Sales EU")));
  assert.ok(!(await outline(page, "tvGroupMembers")).some((g) => g.startsWith("Sales EU")));
  assert.ok((await outline(page, "tvGroups")).includes("Accounting/ViewReports"), "other groups stay");
  await page.close();
});

test("a permission taken from a group goes from it alone; a refused or cancelled group changes nothing", async () => {
  const page = await openSecuritySettings(browser, demo.url);
  await showTab(page, GROUPS);
  await clickItem(page, "tvGroups", "R&D <lab>/EditCustomers");
  assert.equal(await clickConfirmed(page, "#btRemovePermGroup", true),
               "Are you sure you want to remove the selected Permission?");
  assert.ok(!(await outline(page, "tvGroups")).includes("R&D <lab>/EditCustomers"));
  assert.ok((await outline(page, "tvGroups")).includes("Accounting/ViewReports"));

  const before = await outline(page, "tvGroups");
  await clickAndWait(page, "#btAddGroup");
  await saveGroup(page, "Accounting", "Twice");
  assert.equal(await page.title(), "Edit Group", "the page stays open");
  assert.equal(await page.textContent("#kel-error"), "A group named 'Accounting' already exists.");
  assert.equal(await page.inputValue("#edGroupDescription"), "Twice");
  await clickAndWait(page, "#btCancel");
  assert.deepEqual(await outline(page, "tvGroups"), before);
  await page.close();
});

test("Remove on the Membership tab deletes the user, who leaves the user trees at once", async () => {
  const page = await openSecuritySettings(browser, demo.url);
  await showTab(page, MEMBERSHIP);
  await clickItem(page, "tvUserMembers", "bob <admin>");
  assert.equal(await clickConfirmed(page, "#btRemoveMembers", false), "Are you sure you want to remove the selected User?");
  assert.ok((await outline(page, "tvUserMembers")).includes("bob <admin>"));
  await clickConfirmed(page, "#btRemoveMembers", true);
  assert.ok(!(await outline(page, "tvUserMembers")).includes("bob <admin>"));
  assert.ok(!(await outline(page, "tvUsers")).some((u) => u.startsWith("bob <admin>")));
  // Remove does not rebuild the group tree, which lists the member until it is next rebuilt.
  assert.ok((await outline(page, "tvGroupMembers")).includes("R&D <lab>/bob <admin>"));
  await clickAndWait(page, "#btCloseMembers");
  await clickAndWait(page, "#btSecurity");
  assert.ok(!(await outline(page, "tvGroupMembers")).some((g) => g.endsWith("/bob <admin>")));
  await page.close();
});
