// Which service a scan login goes through; the numbers are what the account requests carry.
#pragma once

namespace oru {

enum class ScanLoginKind : int { WeChat = 1, QQ = 2 };

}  // namespace oru
