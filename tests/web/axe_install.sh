#!/bin/sh
# Installs the pinned axe-core into FOLDER with npm ci. Where the npm registry cannot be
# reached (no network, or a TLS chain this machine does not trust), it leaves the reason in
# FOLDER/unreachable for web_axe to report as a skip; any other failure fails.
# Usage: axe_install.sh NPM FOLDER
set -u
npm=$1 folder=$2
rm -f "$folder/unreachable"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if "$npm" ci --ignore-scripts --no-audit --no-fund --prefix "$folder" >"$log" 2>&1; then
    cat "$log"
    exit 0
fi
cat "$log"
reason=$(grep -oE 'E(CONNREFUSED|CONNRESET|NOTFOUND|AI_AGAIN|TIMEDOUT|NETUNREACH)|SELF_SIGNED_CERT_IN_CHAIN|UNABLE_TO_GET_ISSUER_CERT[A-Z_]*|CERT_[A-Z_]+' "$log" | head -n 1)
if [ -n "$reason" ]; then
    echo "the npm registry cannot be reached ($reason)" >"$folder/unreachable"
    echo "axe-core not installed: the npm registry cannot be reached ($reason)"
    exit 0
fi
exit 1
