#pragma once

#include "extensions/sso/WeiboEvent.h"

namespace extensions {

// QQ's extension sends the same codes as the micro-blog's.
struct QQAneEvent : WeiboEvent {};

}  // namespace extensions
