// A throw-away PostgreSQL server for the browser tests: initdb into a temporary folder, started on
// a Unix socket in that folder (no TCP port), stopped and removed at the end. As root the server
// runs as "nobody", since PostgreSQL refuses to run as root. Answers null when PostgreSQL's server
// programs are not installed.
import { execFileSync } from "node:child_process";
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

export function startPostgres() {
  const bin = serverPrograms();
  if (!bin) return null;
  const dir = mkdtempSync(path.join(os.tmpdir(), "kelsec-pg-"));
  const asRoot = process.getuid() === 0;
  if (asRoot) chownSync(dir, Number(execFileSync("id", ["-u", "nobody"])), Number(execFileSync("id", ["-g", "nobody"])));
  const run = (program, args) => {
    const command = asRoot ? ["/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"] : [];
    command.push(path.join(bin, program), ...args);
    execFileSync(command[0], command.slice(1), { stdio: "ignore" });
  };
  const data = path.join(dir, "data");
  run("initdb", ["-D", data, "-U", "postgres", "--auth=trust", "-E", "UTF8", "--locale=C", "--no-sync"]);
  const options = `-k ${dir} -c listen_addresses='' -c fsync=off`;
  const start = () => run("pg_ctl", ["-D", data, "-l", path.join(dir, "server.log"), "-w", "-o", options, "start"]);
  const stop = () => run("pg_ctl", ["-D", data, "-w", "-m", "fast", "stop"]);
  start();
  return {
    url: `postgresql://postgres@/postgres?host=${encodeURIComponent(dir)}`,
    start,
    stop,
    remove() {
      try { stop(); } catch { /* already stopped */ }
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
