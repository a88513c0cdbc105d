// The mail interface for the user's default mail client, named by the registry.
#pragma once

#include <memory>

#include "messaging/mail_intf.h"

namespace vm {

// The default (unnamed) value of HKLM "SOFTWARE\Clients\Mail" as UTF-8, at most
// 64 bytes with the terminator, into out. 0, or -1 (logged) when there is none.
int GetDefaultMailerName(char* out, size_t capacity);

// A new interface for the default client ("No Default Mailer" when none is
// named), its mailerName set; nullptr when the client's interface could not be
// made. The caller runs Init.
std::unique_ptr<CMailIntf> CreateMailIntf();

}  // namespace vm
