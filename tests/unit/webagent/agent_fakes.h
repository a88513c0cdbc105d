// Stand-ins for what the web agent meets outside itself: a web of pages by
// address, signatures that hold when they name their file's content, and a
// system that records the reload messages and the access lists given out.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/seam.h"
#include "webagent/agent_system_edge.h"
#include "webagent/http_edge.h"
#include "webagent/signature.h"

namespace vmtest {

class FakeWeb : public vm::HttpEdge {
 public:
  struct Page {
    int status;
    std::string content;
  };
  // By full address: "http://host:port/object" for requests, the URL for downloads.
  std::map<std::string, Page> pages;
  std::vector<vm::HttpExchange> sent;
  std::vector<std::string> fetched;
  // Requests from this one on (0-based) fail to connect; -1: none do.
  int failFrom = -1;

  FakeWeb() : use_(*this) {}

  void Put(const std::string& url, const std::string& content, int status = 200) { pages[url] = {status, content}; }
  // A file with its signature beside it.
  void PutSigned(const std::string& url, const std::string& content) {
    Put(url, content);
    Put(url + ".sig", "signed:" + content);
  }

  bool Send(const vm::HttpExchange& request, std::string& status, std::string& body, vm::HttpStep& failedAt,
            std::string& error) override {
    sent.push_back(request);
    if (failFrom >= 0 && static_cast<int>(sent.size()) > failFrom) {
      failedAt = vm::HttpStep::Connect;
      error = "cannot connect";
      return false;
    }
    const Page page = Find("http://" + request.host + ":" + std::to_string(request.port) + request.object);
    status = std::to_string(page.status);
    body = page.content;
    return true;
  }
  bool Fetch(const char* url, bool, int& status, std::vector<unsigned char>& content, std::string&) override {
    fetched.push_back(url);
    const Page page = Find(url);
    status = page.status;
    content.assign(page.content.begin(), page.content.end());
    return true;
  }

 private:
  Page Find(const std::string& url) const {
    auto it = pages.find(url);
    return it != pages.end() ? it->second : Page{404, "Not Found\r\n"};
  }
  vm::ScopedSeam<vm::HttpEdge> use_;
};

// A signature holds when it is "signed:" followed by the whole content.
class FakeSignatures : public vm::SignatureEdge {
 public:
  FakeSignatures() : use_(*this) {}
  int Verify(const unsigned char*, const unsigned char* content, size_t contentSize, const unsigned char* signature,
             size_t signatureSize, std::string& reason) override {
    const std::string expected = "signed:" + std::string(reinterpret_cast<const char*>(content), contentSize);
    if (std::string(reinterpret_cast<const char*>(signature), signatureSize) == expected) return 1;
    reason = "the signature does not match the file";
    return -1;
  }

 private:
  vm::ScopedSeam<vm::SignatureEdge> use_;
};

class RecordingSystem : public vm::AgentSystemEdge {
 public:
  std::vector<uintptr_t> reloads;
  std::vector<std::string> granted;                // paths opened to everyone
  std::map<std::string, std::string> applied;      // path -> access list given back
  std::function<void(const std::string&)> onRead;  // runs as a file's list is read

  RecordingSystem() : use_(*this) {}
  bool PostReload(uintptr_t window) override {
    reloads.push_back(window);
    return true;
  }
  bool ReadAccessList(const char* path, std::vector<unsigned char>& list) override {
    if (onRead) onRead(path);
    const std::string token = std::string("acl of ") + path;
    list.assign(token.begin(), token.end());
    return true;
  }
  bool ApplyAccessList(const char* path, const std::vector<unsigned char>& list) override {
    applied[path] = std::string(list.begin(), list.end());
    return true;
  }
  bool GrantEveryoneFullAccess(const char* path) override {
    granted.push_back(path);
    return true;
  }

 private:
  vm::ScopedSeam<vm::AgentSystemEdge> use_;
};

}  // namespace vmtest
