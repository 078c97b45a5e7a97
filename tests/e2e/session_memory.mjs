// Memory of the demo server per session on large data, measured from outside in one run: at SCALE
// (default 1) times 2,000 users, 200 groups, 500 permissions, 10,000 user permissions and 10,000
// memberships, two batches of SESSIONS sessions (default 20 each) sign in and stay idle on the
// main page, then each session of both batches opens the security settings.
//
// The first batch also pays what the server grows by once: every sign-in stamps the users table,
// so the next reader of each table reads it again, and the allocator keeps the high water of
// those reads in each worker thread's arena. That growth stops once every arena has held the
// largest reread; it is not held by a session. So the cost of one more session is measured over
// the second batch (the slope), and the first batch's growth beyond that slope is reported as the
// one-time growth. At 20 times the data that growth may still be under way in the second batch
// (its slope then shows it, and a run again tells): the live heap per session, from a heap
// profile, is the steadier figure there. The open settings page is measured the same way; the
// shared table snapshots are read by a page opened before any measure.
// Slow, so not part of the test suite:
//   cd tests/e2e && KELSEC_BIN=<build>/bin SCALE=20 node session_memory.mjs
import { readFileSync } from "node:fs";
import { startDemo, ADMIN_PASSWORD } from "./harness.mjs";
import { fillLargeData } from "./large_data.mjs";
import { HttpSession } from "./http_session.mjs";

const SCALE = Number(process.env.SCALE ?? 1), SESSIONS = Number(process.env.SESSIONS ?? 20);
const residentKiB = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))[1]);
const settle = () => new Promise((r) => setTimeout(r, 500));
const measured = async () => { await settle(); return residentKiB(demo.pid); };
const perSession = (kib) => (kib / SESSIONS).toFixed(0);

const demo = await startDemo({ sampleData: false });
try {
  fillLargeData(demo.database, { users: 2000 * SCALE, groups: 200 * SCALE, permissions: 500 * SCALE });
  const first = new HttpSession(demo.url);
  await first.signIn("admin", ADMIN_PASSWORD);
  await first.click("btSecurity");
  const signIn = async () => {
    const batch = [];
    for (let i = 0; i < SESSIONS; i++) {
      const s = new HttpSession(demo.url);
      await s.signIn("admin", ADMIN_PASSWORD);
      batch.push(s);
    }
    return batch;
  };
  const open = async (batch) => {
    for (const s of batch) {
      const page = await s.click("btSecurity");
      if (!page.html.includes("tvUsers")) throw new Error("the settings page did not open");
    }
  };
  const start = await measured();
  const one = await signIn();
  const idleOne = await measured();
  const two = await signIn();
  const idleTwo = await measured();
  await open(one);
  const openOne = await measured();
  await open(two);
  const openTwo = await measured();
  const idleSlope = idleTwo - idleOne, openSlope = openTwo - openOne;
  console.log(`scale ${SCALE}, 2 x ${SESSIONS} sessions: ` +
              `idle signed-in session ${perSession(idleSlope)} KiB (first batch ${perSession(idleOne - start)} KiB, ` +
              `one-time growth ${((idleOne - start - idleSlope) / 1024).toFixed(1)} MiB), ` +
              `open settings page ${perSession(openSlope)} KiB beyond it (first batch ${perSession(openOne - idleTwo)} KiB); ` +
              `server resident ${openTwo} KiB`);
} finally {
  await demo.stop();
}
