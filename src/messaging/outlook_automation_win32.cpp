// Outlook through IDispatch: every property and method is found by its name
// with GetIDsOfNames and called through Invoke, so nothing depends on the
// layout of Outlook's own interfaces. Every object is held by a ComPtr and
// every string and variant is freed before returning.
#include <windows.h>
// (windows.h first: the others build on its types)
#include <oleauto.h>

#include <string>
#include <vector>

#include "messaging/outlook_automation.h"
#include "support/win32_owners.h"

namespace vm {

namespace {

using win::ComPtr;

constexpr CLSID kOutlookApplication = {0x0006F03A, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kApplicationInterface = {0x00063001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// The interface of each kind of item, by OutlookItemType.
constexpr IID kItemInterfaces[] = {
    {0x00063034, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}},  // mail
    {0x00063033, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}},  // appointment
    {0x00063021, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}},  // contact
    {0x00063035, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}},  // task
};
constexpr IID kAttachmentsInterface = {0x0006303C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// A VARIANT freed when it goes.
class Variant {
 public:
  Variant() { VariantInit(&v_); }
  ~Variant() { VariantClear(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT* get() { return &v_; }

 private:
  VARIANT v_;
};

// A string argument: its BSTR is freed with the variant.
void SetText(Variant& v, const std::u16string& text) {
  v.get()->vt = VT_BSTR;
  v.get()->bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
}

// Invokes member name of object with args (in their natural order); the result
// goes to result when given. False when the name is unknown or Outlook raised
// an error.
bool Call(IDispatch* object, const wchar_t* name, WORD flags, std::vector<VARIANT*> args, Variant* result) {
  if (object == nullptr) return false;
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return false;
  // IDispatch takes the arguments last first.
  std::vector<VARIANT> reversed;
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(**it);
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params = {};
  params.cArgs = static_cast<UINT>(reversed.size());
  params.rgvarg = reversed.empty() ? nullptr : reversed.data();
  if (flags == DISPATCH_PROPERTYPUT) {
    params.cNamedArgs = 1;
    params.rgdispidNamedArgs = &put;
  }
  EXCEPINFO error = {};
  UINT badArgument = 0;
  const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                    result != nullptr ? result->get() : nullptr, &error, &badArgument);
  // An error's texts are Outlook's to hand over and ours to free.
  SysFreeString(error.bstrSource);
  SysFreeString(error.bstrDescription);
  SysFreeString(error.bstrHelpFile);
  return SUCCEEDED(hr);
}

class DispatchItem final : public AutomationItem {
 public:
  DispatchItem(ComPtr<IDispatch> item, bool ownInterface) : item_(std::move(item)), own_(ownInterface) {}

  bool HasOwnInterface() const override { return own_; }

  bool PutText(const char* property, const std::u16string& value) override {
    Variant v;
    SetText(v, value);
    return Call(item_.get(), win::Wide(property).c_str(), DISPATCH_PROPERTYPUT, {v.get()}, nullptr);
  }

  bool PutDate(const char* property, double oleDate) override {
    Variant v;
    v.get()->vt = VT_DATE;
    v.get()->date = oleDate;
    return Call(item_.get(), win::Wide(property).c_str(), DISPATCH_PROPERTYPUT, {v.get()}, nullptr);
  }

  bool OpenAttachments(bool& present) override {
    present = false;
    Variant got;
    if (!Call(item_.get(), L"Attachments", DISPATCH_PROPERTYGET, {}, &got)) return false;
    if (got.get()->vt == VT_DISPATCH && got.get()->pdispVal != nullptr) {
      got.get()->pdispVal->QueryInterface(kAttachmentsInterface, attachments_.put_void());
      if (!attachments_) {
        got.get()->pdispVal->AddRef();
        *attachments_.put() = got.get()->pdispVal;
      }
    }
    present = static_cast<bool>(attachments_);
    return true;
  }

  bool AddAttachment(const std::u16string& path) override {
    Variant source;
    SetText(source, path);
    Variant added;
    return Call(attachments_.get(), L"Add", DISPATCH_METHOD, {source.get()}, &added);
  }

  bool Save() override { return Call(item_.get(), L"Save", DISPATCH_METHOD, {}, nullptr); }
  bool Display() override { return Call(item_.get(), L"Display", DISPATCH_METHOD, {}, nullptr); }

 private:
  ComPtr<IDispatch> item_;
  ComPtr<IDispatch> attachments_;
  bool own_;
};

class DispatchOutlook final : public OutlookAutomation {
 public:
  long StartApplication() override {
    application_.reset();
    ComPtr<IUnknown> made;
    HRESULT hr = CoCreateInstance(kOutlookApplication, nullptr, CLSCTX_ALL, IID_IUnknown, made.put_void());
    if (FAILED(hr)) return hr;
    hr = made->QueryInterface(kApplicationInterface, application_.put_void());
    if (FAILED(hr) || !application_) {
      application_.reset();
      return FAILED(hr) ? hr : E_NOINTERFACE;
    }
    return 0;
  }

  std::unique_ptr<AutomationItem> CreateItem(OutlookItemType type) override {
    Variant kind;
    kind.get()->vt = VT_I4;
    kind.get()->lVal = type;
    Variant made;
    if (!Call(application_.get(), L"CreateItem", DISPATCH_METHOD, {kind.get()}, &made)) return nullptr;
    if (made.get()->vt != VT_DISPATCH || made.get()->pdispVal == nullptr) return nullptr;
    ComPtr<IDispatch> item;
    bool own = false;
    const size_t index = static_cast<size_t>(type);
    if (index < sizeof kItemInterfaces / sizeof kItemInterfaces[0] &&
        SUCCEEDED(made.get()->pdispVal->QueryInterface(kItemInterfaces[index], item.put_void())) && item) {
      own = true;
    } else {
      made.get()->pdispVal->AddRef();
      *item.put() = made.get()->pdispVal;
    }
    return std::make_unique<DispatchItem>(std::move(item), own);
  }

  void EndApplication() override { application_.reset(); }

 private:
  ComPtr<IDispatch> application_;
};

}  // namespace

std::unique_ptr<OutlookAutomation> MakeOutlookAutomation() { return std::make_unique<DispatchOutlook>(); }

}  // namespace vm
