#include "server_options.h"

void AddServerOptions(CLI::App& Cli, TIWServerOptions& Options) {
  auto* cert = Cli.add_option("--tls-cert", Options.TlsCertificateFile,
                              "PEM file of the TLS certificate (chain): the server then speaks HTTPS only, sends "
                              "Strict-Transport-Security and marks its cookies Secure")
                   ->check(CLI::ExistingFile);
  auto* key = Cli.add_option("--tls-key", Options.TlsKeyFile, "PEM file of the TLS certificate's private key")
                  ->check(CLI::ExistingFile);
  cert->needs(key);
  key->needs(cert);
  Cli.add_option("--max-connections", Options.MaxConnections,
                 "Open connections at most; near it the longest idle keep-alive connections are closed first, at it "
                 "new connections are closed at once")
      ->check(CLI::Range(std::size_t{1}, std::size_t{1000000}))
      ->capture_default_str();
  Cli.add_option("--max-connections-per-address", Options.MaxConnectionsPerAddress,
                 "Open connections of one client address at most (behind a reverse proxy: of the proxy)")
      ->check(CLI::Range(std::size_t{1}, std::size_t{1000000}))
      ->capture_default_str();
  Cli.add_option("--max-header-bytes", Options.MaxHeaderBytes,
                 "Bytes of a request that are not body (request line, headers, chunk framing, trailers) at most")
      ->check(CLI::Range(std::size_t{1024}, std::size_t{1024 * 1024}))
      ->capture_default_str();
  Cli.add_option("--max-body-bytes", Options.MaxBodyBytes, "Bytes of a request's body at most")
      ->check(CLI::Range(std::size_t{1024}, std::size_t{64 * 1024 * 1024}))
      ->capture_default_str();
  Cli.footer("Fixed limits: a request must arrive within " + std::to_string(Options.ReadTimeout.count() / 1000) +
             " s of its first byte, a keep-alive connection may wait " +
             std::to_string(Options.IdleTimeout.count() / 1000) + " s for its next request, and an answer must be " +
             "taken within " + std::to_string(Options.WriteTimeout.count() / 1000) + " s.");
}
