// The executor of text messages (EXE_SMS): a message to a mobile phone goes as
// e-mail to its carrier's e-mail-to-SMS gateway, through the mail interface.
// The carriers and their gateways are installation data ("\CarrierList.txt");
// the carrier of each number the user texted is remembered in the per-user
// "\SmsPhoneList.txt", learnt from a lookup service through the web agent, or
// chosen by the user.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "messaging/mail_exec.h"

namespace vm {

struct Carrier {
  int32_t index = 0;
  int32_t maxLength = 0;  // the longest text the gateway takes
  char name[32] = "";
  char suffix[32] = "";  // "@" and the gateway's domain
};

class CSmsExec final : public CMailExec {
 public:
  int32_t Init() override;
  int32_t Uninit() override { return 0; }  // the mail interface stays for the mail executor
  int32_t Execute(CommandDef& command, CmdTemplate& tmpl, ParseSession& parse, ExecResult& result) override;

  int LoadCarrierList();
  int GetSmsPhone(const char* value, int32_t type, std::string& digits, ExecResult& result);
  int GetCarrierByName(const char* text, Carrier& carrier) const;
  int GetCarrierByPhone(const std::string& digits, Carrier& carrier) const;
  int QueryCarrier(const std::string& digits, Carrier& carrier) const;
  int ManualCarrierSelect(Carrier& carrier) const;
  int GetSmsPhoneFromList(std::string& digits) const;
  void AddSmsPhone(const std::string& digits, const Carrier& carrier) const;
  void UpdateSmsPhone(const std::string& digits, const char* carrierName) const;
  std::string FormatCarrierQuery(const std::string& digits) const;
  int ReadCarrierResponse(const char* path, Carrier& carrier) const;

  int32_t phoneDigits = 0;
  std::vector<Carrier> carriers;  // in list order

 private:
  int32_t Send(CommandDef& command, ParseSession& parse, ExecResult& result);
  int32_t ChooseCarrier(CommandDef& command, ParseSession& parse, ExecResult& result);
};

}  // namespace vm
