#!/usr/bin/env bash
# Keeps the names of changed code to HACKING.md's rules: clang-tidy's
# naming check (.clang-tidy) on the C++ sources a change touched that the
# debug build compiles (a header through the sources that include it).
# Layout is .clang-format's, for editors and `git clang-format`; it is not
# enforced, since older code predates it.
# Usage: scripts/lint.sh [BASE]   (default HEAD~1: the last commit, and
# whatever the worktree changes on top of it)
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-HEAD~1}
if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  echo "lint: no $base to compare with; nothing checked"
  exit 0
fi
db=build/debug/compile_commands.json
[ -f "$db" ] || cmake --preset debug >/dev/null
mapfile -t changed < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h' | grep -v '^tests/fuzz/' || true)
# A changed header is checked through the compiled sources that name it.
mapfile -t sources < <(
  for f in "${changed[@]}"; do
    case $f in
      *.cpp) echo "$f" ;;
      *.h) git grep -l --fixed-strings "$(basename "$f")\"" -- '*.cpp' | head -n 3 ;;
    esac
  done | sort -u | while read -r f; do grep -q "\"file\": \"$PWD/$f\"" "$db" && echo "$f"; done
)
if [ ${#sources[@]} -eq 0 ]; then
  echo "lint: no compiled C++ changed since $base"
  exit 0
fi
echo "lint: naming of ${#sources[@]} source(s) changed since $base"
printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p build/debug --quiet 2>/dev/null
