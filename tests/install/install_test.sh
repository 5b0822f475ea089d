#!/usr/bin/env bash
# The installed tree, as an administrator gets it:
#   install_test.sh BUILD_DIR SOURCE_DIR
# installs the build into a staging prefix, checks where everything went and that nothing
# points back into the build tree, runs the installed host with the installed module against
# the installed server (no module path configured), checks the installed systemd units, and
# builds the Debian packages and looks into them. Exits 0 when all of it holds.
set -uo pipefail
shopt -s extglob
build=$1 source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/mac-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/stage
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cmake --install "$build" --prefix "$stage" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }

for f in bin/mac-appserver bin/mac-host bin/mac-gateway \
         lib/pkg_mac03000/PKG_MAC03000.so lib/pkg_mac03000/libmachost.so \
         share/pkg_mac03000/schema.sql share/pkg_mac03000/examples/host.toml \
         share/pkg_mac03000/nginx/mac-appserver.conf share/pkg_mac03000/nginx/make-certificates \
         etc/mac-appserver/appserver.toml \
         lib/systemd/system/mac-appserver.service lib/systemd/system/mac-appserver@.service \
         lib/sysusers.d/mac-appserver.conf \
         lib/systemd/system/mac-gateway.service lib/sysusers.d/mac-gateway.conf \
         share/pkg_mac03000/nginx/mac-gateway.conf share/pkg_mac03000/examples/gateway.toml \
         share/pkg_mac03000/examples/gateway-host.toml; do
  [[ -f $stage/$f ]] || fail "not installed: $f"
done
[[ -x $stage/share/pkg_mac03000/nginx/make-certificates ]] || fail "make-certificates is not executable"

for f in "$build"/lib/pkg_mac03000/*.so; do
  [[ -f $stage/lib/pkg_mac03000/$(basename "$f") ]] || fail "not installed: $(basename "$f")"
done

# Every installed object finds its libraries relative to itself, never in the build tree.
for f in "$stage"/bin/* "$stage"/lib/pkg_mac03000/*.so; do
  runpath=$(readelf -d "$f" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [[ $runpath == '$ORIGIN'* ]] || fail "$f: runpath \"$runpath\" is not relative to the file"
  [[ $runpath != *"$build"* ]] || fail "$f: runpath points into the build tree"
  if ldd "$f" | grep -q "not found"; then fail "$f: a library is not found"; ldd "$f"; fi
  if ldd "$f" | grep -qF "$build"; then fail "$f: loads a library from the build tree"; fi
done

# The installed programs against each other; the host finds the installed module by itself.
if ! bash "$source/tests/e2e/run_host_script.sh" --host "$stage/bin/mac-host" \
     --appserver "$stage/bin/mac-appserver" \
     --script "$source/tests/e2e/checklist_filter.script" \
     --expect "$source/tests/e2e/checklist_filter.expected"; then
  fail "the installed host and server did not run the check-list walk"
fi

# The units as systemd reads them, with the program where this install put it (systemd need
# not run here: verify only reads them).
if ! command -v systemd-analyze >/dev/null; then
  fail "systemd-analyze is not installed (scripts/setup installs it)"
else
  mkdir -p "$work/units"
  for unit in mac-appserver.service mac-appserver@.service mac-gateway.service; do
    sed -e "s|/usr/bin/mac-appserver|$stage/bin/mac-appserver|" -e "s|/usr/bin/mac-gateway|$stage/bin/mac-gateway|" \
      "$stage/lib/systemd/system/$unit" >"$work/units/$unit"
  done
  out=$(systemd-analyze verify "$work/units/mac-appserver.service" \
        "$work/units/mac-appserver@planner1.service" "$work/units/mac-gateway.service" 2>&1)
  [[ -z $out ]] || fail "systemd-analyze verify: $out"
fi

# The Debian packages: one per component, each file in one package, the libraries' package
# a dependency of both programs' packages.
if ! command -v dpkg-shlibdeps >/dev/null; then
  fail "dpkg-shlibdeps is not installed (scripts/setup installs dpkg-dev)"
else
  if (cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1); then
    for package in mac-platform mac-appserver mac-host mac-gateway; do
      deb=$(ls "$work/packages/${package}_"*.deb 2>/dev/null | head -n 1)
      [[ -n $deb ]] || { fail "no package $package"; continue; }
      dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$' >"$work/$package.files"
      dpkg-deb -f "$deb" Depends >"$work/$package.depends"
    done
    grep -qx './usr/bin/mac-appserver' "$work/mac-appserver.files" || fail "mac-appserver lacks its program"
    grep -qx './etc/mac-appserver/appserver.toml' "$work/mac-appserver.files" ||
      fail "mac-appserver lacks /etc/mac-appserver/appserver.toml"
    grep -qx './usr/lib/pkg_mac03000/PKG_MAC03000.so' "$work/mac-host.files" || fail "mac-host lacks the module"
    grep -qx './usr/lib/pkg_mac03000/libmacplat_data.so' "$work/mac-platform.files" ||
      fail "mac-platform lacks the data library"
    for package in mac-appserver mac-host mac-gateway; do
      grep -q 'mac-platform (= ' "$work/$package.depends" || fail "$package does not depend on mac-platform"
    done
    grep -qx './usr/bin/mac-gateway' "$work/mac-gateway.files" || fail "mac-gateway lacks its program"
    grep -q 'mac-host (= ' "$work/mac-gateway.depends" || fail "mac-gateway does not depend on mac-host"
    # The programs say the version their packages carry and the commit they were built from.
    commit=$(git -C "$source" rev-parse --short=12 HEAD 2>/dev/null || echo unknown)
    for program in mac-appserver mac-host mac-gateway; do
      version=$(dpkg-deb -f "$(ls "$work/packages/${program}_"*.deb | head -n 1)" Version)
      said=$("$stage/bin/$program" --version)
      [[ $said == "$program $version (commit $commit"?(+changes)")" ]] ||
        fail "$program --version says \"$said\", its package $version, the commit $commit"
    done
    shared=$(sort "$work"/mac-*.files | uniq -d)
    [[ -z $shared ]] || fail "files in more than one package: $shared"
  else
    cat "$work/cpack.log"; fail "cpack failed"
  fi
fi
exit "$failed"
