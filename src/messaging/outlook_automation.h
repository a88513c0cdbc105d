// Outlook's automation object model as the Outlook client uses it: the
// application object made afresh for each operation, one new item of a kind,
// its properties set by name, and the item saved or shown in Outlook's window.
// Windows drives Outlook through IDispatch; the native build has no Outlook.
// What each operation sets, and what it logs, stays with the client.
#pragma once

#include <memory>
#include <string>

namespace vm {

// The kinds of item Outlook makes.
enum OutlookItemType : int { kOlMailItem = 0, kOlAppointmentItem = 1, kOlContactItem = 2, kOlTaskItem = 3 };

// One new item. Every call answers false when Outlook raised an error.
class AutomationItem {
 public:
  virtual ~AutomationItem() = default;
  // Whether the item offers its own kind's interface (a mail item's, ...).
  virtual bool HasOwnInterface() const = 0;
  virtual bool PutText(const char* property, const std::u16string& value) = 0;
  // An OLE Automation date: days since 30 December 1899, the time of day as the fraction.
  virtual bool PutDate(const char* property, double oleDate) = 0;
  // The item's attachment collection; present says whether it has one.
  virtual bool OpenAttachments(bool& present) = 0;
  // Adds the file at path to the collection opened before.
  virtual bool AddAttachment(const std::u16string& path) = 0;
  virtual bool Save() = 0;
  virtual bool Display() = 0;
};

class OutlookAutomation {
 public:
  virtual ~OutlookAutomation() = default;
  // Outlook's application object, made afresh: 0, or the failure's code.
  virtual long StartApplication() = 0;
  // A new item of type from the application started; nullptr when Outlook
  // raised an error.
  virtual std::unique_ptr<AutomationItem> CreateItem(OutlookItemType type) = 0;
  // Releases the application object (the items made go with their owners).
  virtual void EndApplication() = 0;
};

// Outlook on Windows (none in the native build).
std::unique_ptr<OutlookAutomation> MakeOutlookAutomation();

}  // namespace vm
