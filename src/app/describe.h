#pragma once
// `timberhaven --describe TYPE`: what a designer may write for a type in content — each authored
// field with its kind and its default, for components, assets, records and interfaces, and the
// values of an enumeration.

#include <string>

#include "app/options.h"
#include "platform/core/type_registry.h"

namespace app {

// The listing of the type named `name` into `out` and 0, or, for a name the registry does not
// know, an error naming it (with near misses) and 1.
int DescribeType(const engine::TypeRegistry& types, const std::string& name, std::string& out);

// Registers every type, prints the listing (stdout) or the error (stderr); the exit status.
int RunDescribe(const Options& opts);

}  // namespace app
