// The update signature check against signatures made by tools/sign_update.py at
// build time: tests/fixtures/signed_update.txt signed with the throw-away test
// key (build/update-signing/test-key.pem) and with a second key of this build
// tree, and an empty file signed with the test key. The same cases run through
// the key built into the agent and through the edge with the test key given.
#include "webagent/signature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/test_env.h"
#include "support/seam.h"
// The public halves of the two keys, made by the build beside the signatures.
#include "other_key.h"
#include "test_key.h"

namespace {

using Bytes = std::vector<unsigned char>;

#if !defined(VM_UPDATE_KEY_IS_TEST_KEY)
#error "the build says whether the agent carries the test key (cmake/update_signing.cmake)"
#endif
// A release build carries its own key: the test key's signatures must fail there.
constexpr bool kBuiltInIsTestKey = VM_UPDATE_KEY_IS_TEST_KEY != 0;

// A file the build made, in the form the system opens (drive Z: under Wine).
std::string BuildFile(const char* hostPath) {
  std::string p = hostPath;
#if defined(_WIN32)
  for (char& c : p) {
    if (c == '/') c = '\\';
  }
  p = "Z:" + p;
#endif
  return p;
}

Bytes ReadBytes(const std::string& path) {
  std::string s = vmtest::ReadFileBytes(path);
  return Bytes(s.begin(), s.end());
}

class UpdateSignature : public ::testing::Test {
 protected:
  void SetUp() override {
    content = ReadBytes(vmtest::FixturePath("signed_update.txt"));
    goodSig = ReadBytes(BuildFile(VM_SIGNED_SAMPLE_SIG));
    otherKeySig = ReadBytes(BuildFile(VM_OTHER_KEY_SIG));
    emptySig = ReadBytes(BuildFile(VM_EMPTY_SIG));
    // Without them every case below would pass or fail for the wrong reason.
    ASSERT_GT(content.size(), 20u);
    ASSERT_EQ(goodSig.size(), vm::kUpdateSignatureSize) << VM_SIGNED_SAMPLE_SIG;
    ASSERT_EQ(otherKeySig.size(), vm::kUpdateSignatureSize) << VM_OTHER_KEY_SIG;
    ASSERT_EQ(emptySig.size(), vm::kUpdateSignatureSize) << VM_EMPTY_SIG;
  }

  Bytes content;
  Bytes goodSig;
  Bytes otherKeySig;
  Bytes emptySig;
};

struct Case {
  const char* name;
  Bytes content;
  Bytes signature;
  bool good;           // made with the test key over exactly this content
  const char* reason;  // what the log is told otherwise (a part of it)
};

Bytes Flip(Bytes b, size_t at, unsigned char mask) {
  b.at(at) ^= mask;
  return b;
}

Bytes Resized(Bytes b, size_t size) {
  b.resize(size, 0x5A);
  return b;
}

Bytes Swapped(const Bytes& rs) {
  Bytes b(rs.begin() + 32, rs.end());
  b.insert(b.end(), rs.begin(), rs.begin() + 32);
  return b;
}

std::vector<Case> Cases(const Bytes& content, const Bytes& goodSig, const Bytes& otherKeySig, const Bytes& emptySig) {
  Bytes zeroR = goodSig;
  std::fill(zeroR.begin(), zeroR.begin() + 32, 0);
  Bytes longer = content;
  longer.push_back('\n');
  return {
      {"good signature", content, goodSig, true, ""},
      {"empty file, its own signature", Bytes(), emptySig, true, ""},
      {"first byte of the file changed", Flip(content, 0, 0x20), goodSig, false, "does not match the file"},
      {"last byte of the file changed", Flip(content, content.size() - 1, 0x01), goodSig, false,
       "does not match the file"},
      {"a byte added to the file", longer, goodSig, false, "does not match the file"},
      {"the file emptied", Bytes(), goodSig, false, "does not match the file"},
      {"a byte of r changed", content, Flip(goodSig, 5, 0x01), false, "does not match the file"},
      {"a byte of s changed", content, Flip(goodSig, 63, 0x80), false, "does not match the file"},
      {"r and s swapped", content, Swapped(goodSig), false, "does not match the file"},
      {"signed with another key", content, otherKeySig, false, "does not match the file"},
      {"signature of 63 bytes", content, Resized(goodSig, 63), false, "the signature is 63 bytes, not 64"},
      {"signature of 65 bytes", content, Resized(goodSig, 65), false, "the signature is 65 bytes, not 64"},
      {"no signature", content, Bytes(), false, "the signature is 0 bytes, not 64"},
      {"all-zero signature", content, Bytes(64, 0), false, "the signature is all zeros"},
      {"r of zero", content, zeroR, false, "zero r or s"},
      // Both beyond the order of the curve's group: no signature at all.
      {"r and s of all ones", content, Bytes(64, 0xFF), false, "does not match the file"},
  };
}

void Expect(const Case& c, int result, const std::string& reason, bool keyIsSigner) {
  if (c.good && keyIsSigner) {
    EXPECT_EQ(result, 1) << c.name << ": " << reason;
    EXPECT_EQ(reason, "") << c.name;
  } else {
    EXPECT_EQ(result, -1) << c.name;
    if (c.good) {  // a good signature under a key that did not make it
      EXPECT_NE(reason.find("does not match the file"), std::string::npos) << c.name << ": " << reason;
    } else {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }
  }
}

TEST_F(UpdateSignature, ThroughTheKeyOfThisBuild) {
  for (const Case& c : Cases(content, goodSig, otherKeySig, emptySig)) {
    std::string reason = "left over";
    int result = vm::VerifyUpdateSignature(c.content, c.signature, reason);
    Expect(c, result, reason, kBuiltInIsTestKey);
  }
}

TEST_F(UpdateSignature, ThroughTheEdgeWithTheTestKey) {
  for (const Case& c : Cases(content, goodSig, otherKeySig, emptySig)) {
    std::string reason;
    int result = vm::SignatureEdge::Default().Verify(kSigningTestKey, c.content.data(), c.content.size(),
                                                     c.signature.data(), c.signature.size(), reason);
    Expect(c, result, reason, true);
  }
}

TEST_F(UpdateSignature, TheOtherKeyAcceptsOnlyItsOwnSignature) {
  struct KeyCase {
    const unsigned char* key;
    const Bytes* signature;
    int expected;
  };
  const KeyCase cases[] = {
      {kOtherTestKey, &otherKeySig, 1},
      {kOtherTestKey, &goodSig, -1},
      {kSigningTestKey, &otherKeySig, -1},
      {kSigningTestKey, &goodSig, 1},
  };
  for (const KeyCase& c : cases) {
    std::string reason;
    EXPECT_EQ(vm::SignatureEdge::Default().Verify(c.key, content.data(), content.size(), c.signature->data(),
                                                  c.signature->size(), reason),
              c.expected)
        << (c.key == kOtherTestKey ? "other key" : "test key") << " on the "
        << (c.signature == &goodSig ? "test key's" : "other key's") << " signature: " << reason;
  }
}

// The key built in is the public half of build/update-signing/test-key.pem unless
// a release key was given; then it is something else.
TEST(UpdatePublicKey, IsTheTestKeyUnlessAReleaseKeyWasGiven) {
  ASSERT_NE(vm::UpdatePublicKey(), nullptr);
  EXPECT_EQ(memcmp(vm::UpdatePublicKey(), kSigningTestKey, vm::kUpdatePublicKeySize) == 0, kBuiltInIsTestKey);
}

// Keys that are no point of the curve are refused, by the import or by the check,
// without a crash and with a reason.
TEST_F(UpdateSignature, KeysOffTheCurveAreRefused) {
  unsigned char zero[64] = {};
  unsigned char ones[64];
  memset(ones, 0xFF, sizeof ones);
  unsigned char offCurve[64];
  memcpy(offCurve, kSigningTestKey, sizeof offCurve);
  offCurve[63] ^= 0x01;  // same X, a Y that does not go with it
  const unsigned char* keys[] = {zero, ones, offCurve};
  for (const unsigned char* key : keys) {
    std::string reason;
    EXPECT_EQ(vm::SignatureEdge::Default().Verify(key, content.data(), content.size(), goodSig.data(), goodSig.size(),
                                                  reason),
              -1)
        << (key == zero   ? "zero"
            : key == ones ? "0xFF"
                          : "off-curve")
        << " key";
    EXPECT_FALSE(reason.empty());
  }
}

TEST(SignatureEdge, MissingArgumentsAreRefused) {
  const unsigned char sig[64] = {1};
  const unsigned char data[4] = {'a', 'b', 'c', 'd'};
  struct NullCase {
    const char* name;
    const unsigned char* key;
    const unsigned char* content;
    size_t contentSize;
    const unsigned char* signature;
    size_t signatureSize;
    const char* reason;
  };
  const NullCase cases[] = {
      {"no key", nullptr, data, 4, sig, 64, "no public key"},
      {"no content but a size", kSigningTestKey, nullptr, 4, sig, 64, "the file's bytes are missing"},
      {"no signature but a size", kSigningTestKey, data, 4, nullptr, 64, "the signature is 0 bytes, not 64"},
  };
  for (const NullCase& c : cases) {
    std::string reason;
    EXPECT_EQ(
        vm::SignatureEdge::Default().Verify(c.key, c.content, c.contentSize, c.signature, c.signatureSize, reason), -1)
        << c.name;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
  }
}

// VerifyUpdateSignature asks the edge in place, with the key of this build, and
// passes on only a clear yes.
class RecordingEdge : public vm::SignatureEdge {
 public:
  int Verify(const unsigned char* publicKey, const unsigned char* content, size_t contentSize,
             const unsigned char* signature, size_t signatureSize, std::string& reason) override {
    ++calls;
    key = publicKey;
    seenContent.assign(content, content + contentSize);
    seenSignature.assign(signature, signature + signatureSize);
    reason = answerReason;
    return answer;
  }
  int answer = 1;
  std::string answerReason;
  int calls = 0;
  const unsigned char* key = nullptr;
  Bytes seenContent;
  Bytes seenSignature;
};

TEST(VerifyUpdateSignature, AsksTheEdgeInPlaceWithTheBuiltInKey) {
  struct EdgeCase {
    int answer;
    const char* answerReason;
    int expected;
    const char* reason;
  };
  const EdgeCase cases[] = {
      {1, "", 1, ""},
      {-1, "the signature does not match the file", -1, "the signature does not match the file"},
      {-1, "", -1, "the signature check failed"},
      {0, "", -1, "the signature check failed"},
      {2, "", -1, "the signature check failed"},
  };
  const Bytes content = {'l', 'i', 's', 't'};
  const Bytes signature(64, 0x11);
  for (const EdgeCase& c : cases) {
    RecordingEdge edge;
    edge.answer = c.answer;
    edge.answerReason = c.answerReason;
    vm::ScopedSeam<vm::SignatureEdge> use(edge);
    std::string reason = "left over";
    EXPECT_EQ(vm::VerifyUpdateSignature(content, signature, reason), c.expected) << "edge answered " << c.answer;
    EXPECT_EQ(reason, c.reason) << "edge answered " << c.answer;
    EXPECT_EQ(edge.calls, 1);
    EXPECT_EQ(edge.key, vm::UpdatePublicKey());
    EXPECT_EQ(edge.seenContent, content);
    EXPECT_EQ(edge.seenSignature, signature);
  }
}

}  // namespace
