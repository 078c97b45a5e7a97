// The access review on the demo's sample data, as an administrator uses it: a user's effective
// permissions with their sources, a permission's holders, the matrix by group with its keyboard
// use and table alternative, the CSV export; axe-core on each view; and nothing of it for a user
// without SecurityAdmin.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import AxeBuilder from "@axe-core/playwright";
import { startDemo, launchBrowser, signIn, clickAndWait, pressAndWait, settled } from "./harness.mjs";
import { clickItem, openSecuritySettings, addUser } from "./security_trees.mjs";

let demo, browser;
before(async () => { demo = await startDemo(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await demo?.stop(); });

async function openAccessReview(context) {
  const page = await context.newPage();
  await signIn(page, demo.url);
  await clickAndWait(page, "#btAccessReview");
  assert.equal(await page.title(), "Access Review");
  return page;
}

// The table's rows as arrays of cell texts.
const rows = (page, table) => page.$$eval(`#${table} tbody tr`, (trs) => trs.map((tr) => Array.from(tr.cells, (c) => c.textContent)));

async function noGraveViolations(page, view) {
  const { violations } = await new AxeBuilder({ page }).analyze();
  const grave = violations.filter((v) => v.impact === "serious" || v.impact === "critical");
  assert.deepEqual(grave.map((v) => `${view}: ${v.id}: ${v.nodes.map((n) => n.target.join(" ")).slice(0, 5).join(", ")}`), []);
}

test("a user found by part of the name shows each effective permission with where it comes from", async () => {
  const context = await browser.newContext();
  const page = await openAccessReview(context);
  await page.fill("#edFindUser", "LIDD");  // part of the full name, in another case
  await pressAndWait(page, "Enter");
  assert.equal(await page.textContent("#lbUsersFound"), "1 user found");
  assert.deepEqual(await rows(page, "tbUserAccess"), [["ViewReports", "Direct and through Accounting"]]);

  await page.fill("#edFindUser", "");
  await pressAndWait(page, "Enter");
  await clickItem(page, "tvUsers", "bob <admin> - Bob & Sons");
  assert.deepEqual(await rows(page, "tbUserAccess"), [["EditCustomers", "Through R&D <lab>"], ["Export <all> & more", "Direct"]]);
  assert.match(await page.textContent("#tbUserAccess caption"), /Effective permissions of bob <admin>/);
  await noGraveViolations(page, "by user");
  await context.close();
});

test("a permission shows its holders and through what", async () => {
  const context = await browser.newContext();
  const page = await openAccessReview(context);
  await page.click("#pgByPermission_tab");
  await page.fill("#edFindPermission", "custom");
  await clickAndWait(page, "#btFindPermission");
  assert.deepEqual(await rows(page, "tbHolders"), [
    ["bob <admin>", "Bob & Sons", "Yes", "Through R&D <lab>"],
    ["carol \"cc\" o'neil", "Carol O'Neil", "Yes", "Through R&D <lab>"],
  ]);
  await noGraveViolations(page, "by permission");
  await context.close();
});

test("the matrix draws held cells by group, tells their sources on focus and hover, and has a table alternative", async () => {
  const context = await browser.newContext();
  const page = await openAccessReview(context);
  await page.click("#pgMatrix_tab");
  const sections = await page.$$eval("#mxAccess svg text[font-weight=bold]", (ts) => ts.map((t) => t.textContent));
  assert.deepEqual(sections, ["Group Accounting", "Group R&D <lab>", "In no group"]);
  // alice holds ViewReports directly and through Accounting: a square inside a ring.
  const alice = page.locator('#mxAccess [data-kel-cell][aria-label^="alice, ViewReports"]');
  assert.equal(await alice.getAttribute("aria-label"), "alice, ViewReports: direct and through Accounting");
  assert.equal(await alice.locator("rect[fill='#1f4e9c']").count(), 1);
  assert.equal(await alice.locator("circle").count(), 1);

  // One tab stop for the cells; the arrow keys move among them and the line under the picture follows.
  assert.equal(await page.locator('#mxAccess [data-kel-cell][tabindex="0"]').count(), 1);
  await page.locator('#mxAccess [data-kel-cell][tabindex="0"]').focus();
  assert.equal(await page.textContent("#mxAccess_detail"), "alice, ViewReports: direct and through Accounting");
  // Down: bob's held cell nearest the column (Export, of EditCustomers and Export); then left.
  const active = () => page.evaluate(() => document.activeElement.getAttribute("aria-label"));
  await page.keyboard.press("ArrowDown");
  assert.equal(await active(), "bob <admin>, Export <all> & more: direct");
  await page.keyboard.press("ArrowLeft");
  assert.equal(await active(), "bob <admin>, EditCustomers: through R&D <lab>");
  assert.equal(await page.textContent("#mxAccess_detail"), await active());
  await page.locator('#mxAccess [data-kel-cell][aria-label^="admin, SecurityAdmin"]').hover();
  assert.equal(await page.textContent("#mxAccess_detail"), "admin, SecurityAdmin: direct");

  await page.click("#mxAccess summary");
  const table = await page.$$eval("#mxAccess details tr", (trs) => trs.map((tr) => Array.from(tr.cells, (c) => c.textContent)));
  const header = table[0];
  const aliceRow = table.find((r) => r[0] === "alice");
  assert.equal(aliceRow[header.indexOf("ViewReports")], "direct and through Accounting");
  await noGraveViolations(page, "matrix");
  await context.close();
});

test("the export is the whole effective-access list as CSV, one line per source", async () => {
  const context = await browser.newContext();
  const page = await openAccessReview(context);
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#btExport")]);
  assert.equal(download.suggestedFilename(), "access-review.csv");
  const csv = (await (await import("node:fs/promises")).readFile(await download.path(), "utf8")).split("\r\n");
  assert.equal(csv[0], "User,Full name,Enabled,Permission,Source");
  for (const line of [
    "admin,Administrator,Yes,SecurityAdmin,Direct",
    "alice,Alice Liddell,Yes,ViewReports,Direct",
    "alice,Alice Liddell,Yes,ViewReports,Group Accounting",
    "bob <admin>,Bob & Sons,Yes,Export <all> & more,Direct",
    "\"carol \"\"cc\"\" o'neil\",Carol O'Neil,Yes,EditCustomers,Group R&D <lab>",
  ]) assert.ok(csv.includes(line), `${line} in\n${csv.join("\n")}`);
  assert.equal(await page.title(), "Access Review", "the page stays");
  await context.close();
});

test("a user without SecurityAdmin can neither open the review nor download the list", async () => {
  const admin = await openSecuritySettings(browser, demo.url);
  await addUser(admin, "erin", "E2e-pass-E-7k");
  await admin.close();
  const context = await browser.newContext();
  const page = await context.newPage();
  await signIn(page, demo.url, "erin", "E2e-pass-E-7k");
  assert.equal(await page.isEnabled("#btAccessReview"), false);
  const answer = await page.request.get(demo.url.replace(/\/$/, "") + "/download/access-review.csv");
  assert.equal(answer.status(), 404);
  await settled(page);
  await context.close();
});

test("the security settings tell, before a grant or membership is saved, what the user would gain or lose", async () => {
  const page = await openSecuritySettings(browser, demo.url);
  await clickItem(page, "tvUsers", "alice");
  await clickItem(page, "tvPermissions", "EditCustomers");
  assert.equal(await page.textContent("#lbUserWhatIf"), "Effective permissions of alice: would gain EditCustomers");
  // Her direct ViewReports is also hers through Accounting.
  await clickItem(page, "tvUsers", "alice/ViewReports");
  assert.equal(await page.textContent("#lbUserWhatIf"), "Effective permissions of alice: no change");

  await page.click("#IWTabControl1Page2_tab");
  await clickItem(page, "tvGroupMembers", "R&D <lab>");
  await clickItem(page, "tvUserMembers", "alice");
  assert.equal(await page.textContent("#lbMemberWhatIf"), "Effective permissions of alice: would gain EditCustomers");
  await clickItem(page, "tvGroupMembers", "R&D <lab>/bob <admin>");
  assert.equal(await page.textContent("#lbMemberWhatIf"), "Effective permissions of bob <admin>: would lose EditCustomers");
  await page.close();
});

test("an administrator who loses SecurityAdmin while the review is open can no longer download the list", async () => {
  const admin = await openSecuritySettings(browser, demo.url);
  await addUser(admin, "fay", "E2e-pass-F-7k");
  await clickItem(admin, "tvUsers", "fay");
  await clickItem(admin, "tvPermissions", "SecurityAdmin");
  await clickAndWait(admin, "#btAddPermisson");
  const context = await browser.newContext();
  const fay = await context.newPage();
  await signIn(fay, demo.url, "fay", "E2e-pass-F-7k");
  await clickAndWait(fay, "#btAccessReview");
  const url = demo.url.replace(/\/$/, "") + "/download/access-review.csv";
  assert.equal((await fay.request.get(url)).status(), 200);

  await clickItem(admin, "tvUsers", "fay/SecurityAdmin");
  admin.once("dialog", (d) => d.accept());
  await clickAndWait(admin, "#btRemovePermission");
  const refused = await fay.request.get(url);
  assert.equal(refused.status(), 404);
  assert.ok(!(await refused.text()).includes("SecurityAdmin"), "no line of the list");
  await admin.close();
  await context.close();
});
