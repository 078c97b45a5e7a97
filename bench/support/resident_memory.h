// The process's resident memory, for benchmarks that report what sessions cost.
#pragma once

// VmRSS in KiB, after glibc has handed its free memory back, so that what stays is what is held.
long ResidentKiB();
