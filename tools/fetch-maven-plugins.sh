#!/usr/bin/env bash
# Fills the local Maven repository (~/.m2) with every plugin that the
# artifact build (bindings/java/pom.xml) and the consumer test use, by
# running the artifact's build once over a one-class stand-in, so that the
# builds in the tests can run offline. Called by install-deps.sh --tests.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/java/com/folvane" "$stage/resources"
cat > "$stage/java/com/folvane/Probe.java" << 'JAVA'
package com.folvane;

/** A stand-in class. */
public final class Probe {
  private Probe() {}
}
JAVA
mvn -B -q -Dstyle.color=never -f "$here/bindings/java/pom.xml" -Dfolvane.stage="$stage" verify
