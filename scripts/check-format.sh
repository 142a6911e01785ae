#!/usr/bin/env bash
# Fails when a C++ file of the repository (third_party aside) differs from what .clang-format makes of it, and names it.
# Fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
FORMAT=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
if [ -z "$FORMAT" ]; then
  echo "check-format: no clang-format found (scripts/install-deps.sh installs clang-format-14)" >&2
  exit 1
fi
# Vendored code in third_party keeps its authors' layout.
git ls-files -z '*.cpp' '*.h' ':!:third_party/' | xargs -0 "$FORMAT" --dry-run --Werror
echo "check-format: every C++ file matches .clang-format ($("$FORMAT" --version))"
