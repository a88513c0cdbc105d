// The portable half of the update signature check: the key this build carries,
// the checks both edges make before their cryptography, and the agent's one call.
#include "webagent/signature.h"

#include <cstdio>

#include "support/seam.h"
// Made by the build (cmake/update_signing.cmake): the release's key, or the
// throw-away test key of a development build.
#include "update_public_key.h"

namespace vm {

static_assert(sizeof kBuiltInUpdateKey == kUpdatePublicKeySize);

namespace {

bool AllZero(const unsigned char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

}  // namespace

const unsigned char* UpdatePublicKey() { return kBuiltInUpdateKey; }

int CheckSignatureShape(const unsigned char* publicKey, const unsigned char* content, size_t contentSize,
                        const unsigned char* signature, size_t signatureSize, std::string& reason) {
  if (publicKey == nullptr) {
    reason = "there is no public key to check the signature with";
    return -1;
  }
  if (content == nullptr && contentSize != 0) {
    reason = "the file's bytes are missing";
    return -1;
  }
  if (signature == nullptr || signatureSize != kUpdateSignatureSize) {
    char text[80];
    snprintf(text, sizeof text, "the signature is %zu bytes, not %zu", signature == nullptr ? size_t{0} : signatureSize,
             kUpdateSignatureSize);
    reason = text;
    return -1;
  }
  const size_t half = kUpdateSignatureSize / 2;
  if (AllZero(signature, half) || AllZero(signature + half, half)) {
    reason =
        AllZero(signature, kUpdateSignatureSize) ? "the signature is all zeros" : "the signature has a zero r or s";
    return -1;
  }
  return 1;
}

int VerifyUpdateSignature(const std::vector<unsigned char>& content, const std::vector<unsigned char>& signature,
                          std::string& reason) {
  reason.clear();
  int result = Seam<SignatureEdge>::Get().Verify(UpdatePublicKey(), content.data(), content.size(), signature.data(),
                                                 signature.size(), reason);
  if (result == 1) return 1;
  // Whatever else an edge answers, the file is not to be used, and the log says why.
  if (reason.empty()) reason = "the signature check failed";
  return -1;
}

}  // namespace vm
