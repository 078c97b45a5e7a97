// Rows added to the demo's database once it has made its schema, in one transaction: users
// "user0001"..., groups "group001"..., permissions "perm001"..., five permissions and five groups
// per user.
import { execFileSync } from "node:child_process";

export const PER_USER = 5, GROUPS_PER_USER = 5;

export function fillLargeData(db, { users, groups, permissions }) {
  const sql = `
PRAGMA foreign_keys = ON;
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${users})
  INSERT INTO users (UserName, FullName, Enabled) SELECT printf('user%04d', i), printf('User %d', i), 1 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${groups})
  INSERT INTO groups (GroupName, GroupDescription) SELECT printf('group%03d', i), '' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${permissions})
  INSERT INTO permissions (Permission) SELECT printf('perm%03d', i) FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${users}),
               k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < ${PER_USER - 1})
  INSERT INTO user_permissions (UserName, Permission)
  SELECT printf('user%04d', i), printf('perm%03d', (i * 7 + j * 101) % ${permissions} + 1) FROM n, k;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${users}),
               k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < ${GROUPS_PER_USER - 1})
  INSERT INTO group_members (UserName, GroupName)
  SELECT printf('user%04d', i), printf('group%03d', (i + j * ${Math.max(1, Math.floor(groups / 5))}) % ${groups} + 1) FROM n, k;
COMMIT;`;
  execFileSync("sqlite3", [db], { input: sql });
}
