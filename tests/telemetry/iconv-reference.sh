#!/usr/bin/env bash
# iconv-reference.sh HEADER: writes a C++ header with what iconv makes of every byte from 80 to FF in code pages 1252 and
# 1256, as UTF-8 (nullptr where iconv refuses the byte). The code-page test compares the
# program's decoder with it on every platform, so a Windows build is checked against iconv too.
set -euo pipefail
exec >"$1"
echo "// Made by tests/telemetry/iconv-reference.sh with $(iconv --version | head -1)."
echo "#pragma once"
for page in 1252 1256; do
  echo "inline constexpr const char* kIconvCp${page}[128] = {"
  for byte in $(seq 128 255); do
    if utf8="$(printf "\\x$(printf %02x "$byte")" | iconv -f "CP$page" -t UTF-8 2>/dev/null)"; then
      echo "    \"$(printf %s "$utf8" | od -An -tx1 | tr -d ' \n' | sed 's/../\\x&/g')\","
    else
      echo "    nullptr,"
    fi
  done
  echo "};"
done
