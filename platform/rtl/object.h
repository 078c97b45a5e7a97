// TObject: the root of every class that carries class info. A class that is streamed, created by
// name or inspected declares KEL_CLASS in its body and registers its TClassInfo next to its
// definition (see typinfo.h).
#pragma once

#include <string>

#include "rtl/exception.h"

class TClassInfo;

#define KEL_CLASS                                 \
 public:                                          \
  static const TClassInfo& StaticClassInfo();     \
  const TClassInfo& ClassInfo() const override {  \
    return StaticClassInfo();                     \
  }

class TObject {
 public:
  virtual ~TObject() = default;
  static const TClassInfo& StaticClassInfo();
  virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }

  // The registered name of the object's class, e.g. "TIWButton".
  std::string ClassName() const;
  bool InheritsFrom(const TClassInfo& Class) const;
};

// Type-tested conversion as the host's "as": null stays null, a wrong class raises EInvalidCast.
template <class T>
T* As(TObject* Object) {
  if (Object == nullptr) return nullptr;
  if (auto* typed = dynamic_cast<T*>(Object)) return typed;
  throw EInvalidCast();
}

template <class T>
const T* As(const TObject* Object) {
  if (Object == nullptr) return nullptr;
  if (auto* typed = dynamic_cast<const T*>(Object)) return typed;
  throw EInvalidCast();
}
