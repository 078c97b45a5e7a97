// The demo's command-line options of the web server: TLS and the transport's limits, each shown
// with its default by --help.
#pragma once

#include <CLI/CLI.hpp>

#include "web/engine/server.h"

void AddServerOptions(CLI::App& Cli, TIWServerOptions& Options);
