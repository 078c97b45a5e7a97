#include "start_checks.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "rtl/component.h"
#include "rtl/exception.h"
#include "rtl/resources.h"
#include "rtl/stream.h"
#include "rtl/typinfo.h"

void CheckCanListen(const std::string& Address, std::uint16_t Port) {
  if (Port == 0) return;
  const std::string where = Address + ":" + std::to_string(Port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int error = getaddrinfo(Address.c_str(), std::to_string(Port).c_str(), &hints, &found); error != 0)
    throw Exception("Cannot listen on " + where + ": " + gai_strerror(error));
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owned(found, freeaddrinfo);
  const int socket = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
  if (socket < 0) throw Exception("Cannot listen on " + where + ": " + std::strerror(errno));
  // As the server binds: an address left in TIME_WAIT by an earlier run is free.
  const int on = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const bool bound = bind(socket, found->ai_addr, found->ai_addrlen) == 0 && listen(socket, 1) == 0;
  const int error = errno;
  close(socket);
  if (!bound) throw Exception("Cannot listen on " + where + ": " + std::strerror(error));
}

std::vector<std::string> LoadLayouts(const std::string& Folder) {
  std::vector<std::string> names = LoadResourceFolder(Folder, ".dfm");
  for (const std::string& name : names) {
    const std::string file = (std::filesystem::path(Folder) / (name + ".dfm")).string();
    try {
      const TClassInfo* type = FindClassInfo(name);
      if (type == nullptr || !type->CreateComponent)
        throw Exception("no page or data module of this application is named " + name);
      // Read once here, so a page made later meets a layout already known to read.
      std::unique_ptr<TComponent> probe(type->CreateComponent(nullptr));
      ReadComponentResource(*probe);
    } catch (const Exception& e) {
      throw Exception(file + ": " + e.Message());
    }
  }
  return names;
}
