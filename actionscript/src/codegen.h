#pragma once

#include "ast.h"
#include "emitter.h"
#include "scope.h"

#include <vector>

namespace actionscript::detail {

// AVM1 records of a parsed and analysed program, constant pool first.
Bytes generate(const Node &program, const std::vector<Scope> &scopes);

} // namespace actionscript::detail
