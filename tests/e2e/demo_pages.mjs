// The pages of the demo, each reached as a user would: name -> async (page, url) that opens it.
import { signIn, clickAndWait } from "./harness.mjs";
import { showTab } from "./security_trees.mjs";

export const demoPages = {
  "Sign in": async (page, url) => { await page.goto(url); },
  "Main page": async (page, url) => { await signIn(page, url); },
  "Security Settings": async (page, url) => { await signIn(page, url); await clickAndWait(page, "#btSecurity"); },
  "Edit User": async (page, url) => {
    await signIn(page, url);
    await clickAndWait(page, "#btSecurity");
    await clickAndWait(page, "#btAddUser");
  },
  "Edit Group": async (page, url) => {
    await signIn(page, url);
    await clickAndWait(page, "#btSecurity");
    await showTab(page, 1);
    await clickAndWait(page, "#btAddGroup");
  },
  "Change Password": async (page, url) => { await signIn(page, url); await clickAndWait(page, "#btChangePassword"); },
  "Form policy designer": async (page, url) => { await signIn(page, url); await clickAndWait(page, "#btFormPolicy"); },
};
