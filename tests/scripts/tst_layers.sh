#!/usr/bin/env bash
# Every include points down the layers, and logic folders never include widgets.
set -uo pipefail
cd "$(dirname "$0")/../.."

# Each folder with the folders it may include (besides itself and the Qt/standard headers).
declare -A allowed=(
  [schema]=""
  [framework/text]="schema"
  [framework/sql]="schema framework/text"
  [framework/messages]="schema framework/text framework/sql"
  [framework/system]="schema framework/text framework/sql framework/messages"
  [framework/query]="schema framework/text framework/sql framework/messages framework/system"
  [framework/grid]="schema framework/text framework/sql framework/messages framework/system framework/query"
  [framework/forms]="schema framework/text framework/sql framework/messages framework/system framework/query framework/grid"
  [framework/ui]="schema framework/text framework/sql framework/messages framework/system framework/query framework/grid framework/forms"
  [money]="schema framework/text framework/sql framework/messages framework/system framework/query framework/grid"
  [safety]="schema framework/text framework/sql framework/messages framework/system"
  [app/core]="schema framework/text framework/sql framework/messages framework/system framework/query"
  [app/shell]="schema framework/text framework/sql framework/messages framework/system framework/query framework/grid framework/forms"
  [app/shell/ui]="schema framework/text framework/sql framework/messages framework/system framework/query framework/grid framework/forms framework/ui app/shell"
  [app/ui]="schema framework/text framework/sql framework/messages framework/system framework/query framework/grid framework/forms framework/ui app/core app/shell"
)
logic=(schema framework/text framework/sql framework/messages framework/system framework/query framework/grid framework/forms money safety app/core app/shell)

failures=0
for folder in "${!allowed[@]}"; do
  while IFS=: read -r file _ included; do
    target=${included#*\"}; target=${target%\"*}
    [[ $target == */* ]] || continue # a header beside its file
    ok=0
    for layer in "$folder" ${allowed[$folder]}; do
      [[ $target == "$layer"/* ]] && ok=1
    done
    # A subfolder (safety/tool, money/ui) is a layer of its own above its parent.
    [[ $file == src/"$folder"/*/* ]] && ok=1
    if ((!ok)); then
      echo "$file includes $target, which is not below $folder"
      failures=$((failures + 1))
    fi
  done < <(grep -rn '^#include "' "src/$folder" --include='*.h' --include='*.cpp')
done

for folder in "${logic[@]}"; do
  while IFS= read -r hit; do
    case "$hit" in src/"$folder"/*/*) continue ;; esac # ui/tool subfolders
    echo "widgets in a logic folder: $hit"
    failures=$((failures + 1))
  done < <(grep -rln -E '#include <Q(Widget|Dialog|MainWindow|Application|TableView|MessageBox|Label|PushButton)>|QtWidgets' \
             "src/$folder" --include='*.h' --include='*.cpp')
done

if ((failures)); then
  echo "FAIL: $failures layering violations"
  exit 1
fi
echo "layers: every include points down"
