#!/usr/bin/env bash
# Fetches veraPDF's command-line application (Maven artifact
# org.verapdf.apps:greenfield-apps, the version of tools/verapdf/pom.xml)
# and its dependencies through Maven into a folder, and writes there a
# script "verapdf" that runs it:
#
#   tools/fetch-verapdf.sh DIR     then   DIR/verapdf --flavour ua1 file.pdf
#
# Maven resolves from its local repository first, so a second run is quick.
set -euo pipefail
dir=${1:?usage: fetch-verapdf.sh DIR}
version=1.28.2
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
if [ -x "$dir/verapdf" ] && [ -f "$dir/.version" ] && [ "$(cat "$dir/.version")" = "$version" ]; then
  exit 0
fi
cp "$(dirname "$0")/verapdf/pom.xml" "$dir/pom.xml"
mvn -q -f "$dir/pom.xml" dependency:copy-dependencies -DoutputDirectory="$dir/lib" >&2
cat > "$dir/verapdf" <<'RUN'
#!/bin/sh
here=$(dirname "$0")
exec java -cp "$here/lib/*" org.verapdf.apps.GreenfieldCliWrapper "$@"
RUN
chmod +x "$dir/verapdf"
echo "$version" > "$dir/.version"
