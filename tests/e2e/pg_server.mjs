// A throw-away PostgreSQL server for the browser tests: initdb into a temporary folder, the server
// a child of the test on a Unix socket in that folder (no TCP port), stopped and removed at the
// end, and stopped by the system when the test dies first. As root the server runs as "nobody",
// since PostgreSQL refuses to run as root. Answers null when PostgreSQL's server programs are not
// installed. settings: more server settings, name to value (shared_preload_libraries, say).
import { execFileSync, spawn } from "node:child_process";
import { chownSync, existsSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";

function serverPrograms() {
  const root = "/usr/lib/postgresql";
  if (!existsSync(root)) return null;
  const versions = readdirSync(root).filter((v) => existsSync(path.join(root, v, "bin", "initdb")));
  versions.sort((a, b) => Number(b) - Number(a));
  return versions.length ? path.join(root, versions[0], "bin") : null;
}

export function startPostgres({ settings = {} } = {}) {
  const bin = serverPrograms();
  if (!bin) return null;
  const dir = mkdtempSync(path.join(os.tmpdir(), "kelsec-pg-"));
  const asRoot = process.getuid() === 0;
  if (asRoot) chownSync(dir, Number(execFileSync("id", ["-u", "nobody"])), Number(execFileSync("id", ["-g", "nobody"])));
  const command = (program, args) => ["/usr/bin/setpriv", "--pdeathsig", "SIGINT",
    ...(asRoot ? ["--reuid=nobody", "--regid=nogroup", "--clear-groups"] : []), "--", path.join(bin, program), ...args];
  const run = (program, args) => {
    const [first, ...rest] = command(program, args);
    execFileSync(first, rest, { stdio: "ignore" });
  };
  const data = path.join(dir, "data");
  run("initdb", ["-D", data, "-U", "postgres", "--auth=trust", "-E", "UTF8", "--locale=C", "--no-sync"]);
  let server = null;
  const start = () => {
    const more = Object.entries(settings).flatMap(([name, value]) => ["-c", `${name}=${value}`]);
    const [first, ...rest] = command("postgres", ["-D", data, "-k", dir, "-c", "listen_addresses=", "-c", "fsync=off", ...more]);
    server = spawn(first, rest, { stdio: "ignore" });
    for (let i = 0; i < 600; i++) {
      try {
        execFileSync(path.join(bin, "pg_isready"), ["-q", "-h", dir, "-U", "postgres"], { stdio: "ignore" });
        return;
      } catch { execFileSync("sleep", ["0.05"]); }
    }
    throw new Error("the PostgreSQL test server did not start");
  };
  const stop = () => {
    if (!server) return;
    server.kill("SIGINT");  // fast shutdown: connections are ended, the data stays
    // The server removes its pid file once it has shut down.
    const pidFile = path.join(data, "postmaster.pid");
    for (let i = 0; i < 600 && existsSync(pidFile); i++) execFileSync("sleep", ["0.05"]);
    server = null;
  };
  start();
  return {
    url: `postgresql://postgres@/postgres?host=${encodeURIComponent(dir)}`,
    start,
    stop,
    // The rows of a query, each a "|"-joined line, read with psql.
    query(sql) {
      const out = execFileSync(path.join(bin, "psql"), ["-X", "-At", "-h", dir, "-U", "postgres", "-d", "postgres", "-c", sql]);
      return out.toString().split("\n").filter((line) => line !== "");
    },
    remove() {
      stop();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
