#!/usr/bin/env python3
"""Signs update downloads for the web agent DuzoVuzadi.

    sign_update.py KEY.pem FILE...         writes FILE.sig beside each FILE
    sign_update.py --out SIG KEY.pem FILE  writes the one signature to SIG
    sign_update.py --public KEY.pem        prints the key's X||Y in hex

The agent takes a detached signature of exactly 64 bytes: ECDSA P-256 over the
SHA-256 of the file, r then s, each 32 bytes big-endian -- the form Windows CNG
verifies. openssl writes the same signature as DER (a SEQUENCE of two INTEGERs),
so the signing is openssl's and the conversion is done here, strictly: anything
that is not exactly that DER is refused rather than guessed at.

KEY.pem is a P-256 private key as `openssl ecparam -name prime256v1 -genkey`
writes it (--public also takes a public key). It is never copied anywhere.
"""
import argparse
import os
import subprocess
import sys
import tempfile

SIZE = 32  # bytes of r and of s

# SubjectPublicKeyInfo of a P-256 key, up to the uncompressed point's 0x04:
# SEQUENCE { SEQUENCE { id-ecPublicKey, prime256v1 }, BIT STRING { 00 04 ...
P256_SPKI_PREFIX = bytes.fromhex("3059301306072a8648ce3d020106082a8648ce3d03010703420004")


class SignError(Exception):
    pass


def _length(der, pos):
    """The length at der[pos] (short or long form, minimal) and the position after it."""
    if pos >= len(der):
        raise SignError("DER ends before a length")
    first = der[pos]
    pos += 1
    if first < 0x80:
        return first, pos
    count = first & 0x7F
    # Nothing in an ECDSA signature needs more than one length byte.
    if count != 1:
        raise SignError("DER length of %d bytes" % count)
    if pos >= len(der):
        raise SignError("DER ends inside a length")
    value = der[pos]
    if value < 0x80:
        raise SignError("DER length not in its shortest form")
    return value, pos + 1


def _integer(der, pos):
    """The unsigned INTEGER at der[pos], as 32 big-endian bytes, and the position after it."""
    if pos >= len(der) or der[pos] != 0x02:
        raise SignError("DER: INTEGER expected")
    length, pos = _length(der, pos + 1)
    if length == 0 or pos + length > len(der):
        raise SignError("DER INTEGER of bad length")
    value = der[pos:pos + length]
    if value[0] & 0x80:
        raise SignError("DER INTEGER is negative")
    if length > 1 and value[0] == 0 and not value[1] & 0x80:
        raise SignError("DER INTEGER not in its shortest form")
    if value[0] == 0:
        value = value[1:]  # the sign byte in front of a high bit
    if len(value) > SIZE:
        raise SignError("DER INTEGER of %d bytes, more than %d" % (len(value), SIZE))
    if not any(value):
        raise SignError("DER INTEGER is zero")
    return value.rjust(SIZE, b"\0"), pos + length


def der_to_raw(der):
    """openssl's DER ECDSA signature as the 64 bytes r||s."""
    if not der or der[0] != 0x30:
        raise SignError("DER: SEQUENCE expected")
    length, pos = _length(der, 1)
    if pos + length != len(der):
        raise SignError("DER SEQUENCE of %d bytes holds %d" % (length, len(der) - pos))
    r, pos = _integer(der, pos)
    s, pos = _integer(der, pos)
    if pos != len(der):
        raise SignError("DER: bytes after s")
    return r + s


def _openssl(args, data=None):
    try:
        done = subprocess.run(["openssl"] + args, input=data, capture_output=True, check=False)
    except OSError as e:
        raise SignError("cannot run openssl: %s" % e)
    if done.returncode != 0:
        raise SignError("openssl %s: %s" % (args[0], done.stderr.decode(errors="replace").strip()))
    return done.stdout


def public_key(key_path):
    """X||Y (64 bytes) of a P-256 key in PEM, private or public; anything else is refused."""
    with open(key_path, "rb") as f:
        pem = f.read()
    args = ["ec", "-in", key_path, "-pubout", "-outform", "DER"]
    if b"PRIVATE KEY" not in pem:
        args.insert(1, "-pubin")
    spki = _openssl(args)
    if len(spki) != len(P256_SPKI_PREFIX) + 2 * SIZE or not spki.startswith(P256_SPKI_PREFIX):
        raise SignError("%s is not a P-256 (prime256v1) key" % key_path)
    return spki[len(P256_SPKI_PREFIX):]


def sign_file(key_path, path, out_path):
    der = _openssl(["dgst", "-sha256", "-sign", key_path, path])
    raw = der_to_raw(der)
    # Written whole or not at all: a half-written .sig would be refused later, far
    # from the reason.
    folder = os.path.dirname(os.path.abspath(out_path))
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".sig-")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(raw)
        os.replace(tmp, out_path)
    except BaseException:
        os.unlink(tmp)
        raise


def main(argv):
    ap = argparse.ArgumentParser(description="Writes the 64-byte r||s signature of each FILE to FILE.sig.")
    ap.add_argument("--public", action="store_true", help="print the X||Y of KEY in hex and sign nothing")
    ap.add_argument("--out", help="where the signature of the one FILE goes (default FILE.sig)")
    ap.add_argument("key", metavar="KEY.pem")
    ap.add_argument("files", metavar="FILE", nargs="*")
    args = ap.parse_args(argv)
    try:
        if args.public:
            if args.files or args.out:
                ap.error("--public takes the key alone")
            print(public_key(args.key).hex())
            return 0
        if not args.files:
            ap.error("no FILE to sign")
        if args.out and len(args.files) != 1:
            ap.error("--out takes one FILE")
        public_key(args.key)  # a key of another curve would sign what the agent never accepts
        for path in args.files:
            sign_file(args.key, path, args.out or path + ".sig")
    except (SignError, OSError) as e:
        print("sign_update: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
