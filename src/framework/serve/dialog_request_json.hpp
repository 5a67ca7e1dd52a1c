#pragma once
#include "framework/core/backend.hpp"
#include "framework/core/util/json.hpp"

namespace fw {

/// A dialog request as a test reads it back: {dialog: "open" | "save" | "message", title, …} with the page's own key
/// names; options that were not given are left out.
Json dialog_request_json(const DialogRequest& request);

}  // namespace fw
