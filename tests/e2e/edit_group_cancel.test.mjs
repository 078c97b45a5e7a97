// Edit Group through a permission item, Cancel, then "Remove Permission" on the demo's security
// settings page in Chromium: the browser asked to remove the permission, and only the permission
// goes; the group, its other permissions and its members stay.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDemo, launchBrowser, clickAndWait } from "./harness.mjs";
import { outline, clickItem, clickConfirmed, openSecuritySettings, showTab } from "./security_trees.mjs";

let demo, browser;
before(async () => { demo = await startDemo(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await demo?.stop(); });

const GROUPS = 1;
const MEMBERSHIP = 2;

test("Edit Group, Cancel, Remove Permission takes the permission and leaves the group", async () => {
  const page = await openSecuritySettings(browser, demo.url);
  await showTab(page, GROUPS);
  await clickItem(page, "tvGroups", "Accounting/ViewReports");
  await clickAndWait(page, "#btEditGroup");
  assert.equal(await page.title(), "Edit Group");
  assert.equal(await page.inputValue("#edGroupName"), "Accounting");
  await clickAndWait(page, "#btCancel");

  assert.ok(await page.isEnabled("#btRemovePermGroup"));
  assert.ok(!(await page.isEnabled("#btRemoveGroup")));
  assert.equal(await clickConfirmed(page, "#btRemovePermGroup", true),
               "Are you sure you want to remove the selected Permission?");
  const groups = await outline(page, "tvGroups");
  assert.ok(groups.includes("Accounting"), "the group stays");
  assert.ok(!groups.includes("Accounting/ViewReports"), "the permission goes");
  await showTab(page, MEMBERSHIP);
  assert.ok((await outline(page, "tvGroupMembers")).includes("Accounting/alice"), "its members stay");

  // Opened again, the page reads the same from the database.
  await clickAndWait(page, "#btCloseMembers");
  await clickAndWait(page, "#btSecurity");
  const stored = await outline(page, "tvGroups");
  assert.ok(stored.includes("Accounting") && !stored.includes("Accounting/ViewReports"));
  await page.close();
});
