// Memory of the demo server per session on large data, measured from outside in one run: at SCALE
// (default 1) times 2,000 users, 200 groups, 500 permissions, 10,000 user permissions and 10,000
// memberships, SESSIONS sessions (default 20) sign in and stay idle on the main page, then each
// opens the security settings. The growth of the server's resident memory over each step,
// divided by the sessions, is what an idle signed-in session and what an open settings page
// costs (the shared table snapshots are read by the first page, before the second measure).
// Slow, so not part of the test suite:
//   cd tests/e2e && KELSEC_BIN=<build>/bin SCALE=20 node session_memory.mjs
import { readFileSync } from "node:fs";
import { startDemo, ADMIN_PASSWORD } from "./harness.mjs";
import { fillLargeData } from "./large_data.mjs";
import { HttpSession } from "./http_session.mjs";

const SCALE = Number(process.env.SCALE ?? 1), SESSIONS = Number(process.env.SESSIONS ?? 20);
const residentKiB = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))[1]);
const settle = () => new Promise((r) => setTimeout(r, 500));

const demo = await startDemo({ sampleData: false });
try {
  fillLargeData(demo.database, { users: 2000 * SCALE, groups: 200 * SCALE, permissions: 500 * SCALE });
  // One session opens the settings first, so that the shared snapshots are read before measuring.
  const first = new HttpSession(demo.url);
  await first.signIn("admin", ADMIN_PASSWORD);
  await first.click("btSecurity");
  await settle();
  const start = residentKiB(demo.pid);
  const sessions = [];
  for (let i = 0; i < SESSIONS; i++) {
    const s = new HttpSession(demo.url);
    await s.signIn("admin", ADMIN_PASSWORD);
    sessions.push(s);
  }
  await settle();
  const idle = residentKiB(demo.pid);
  for (const s of sessions) {
    const page = await s.click("btSecurity");
    if (!page.html.includes("tvUsers")) throw new Error("the settings page did not open");
  }
  await settle();
  const open = residentKiB(demo.pid);
  console.log(`scale ${SCALE}, ${SESSIONS} sessions: idle signed-in session ${((idle - start) / SESSIONS).toFixed(0)} KiB, ` +
              `open settings page ${((open - idle) / SESSIONS).toFixed(0)} KiB beyond it (server resident ${open} KiB)`);
} finally {
  await demo.stop();
}
