#!/usr/bin/env bash
# The installed tree, as an administrator gets it:
#   install_test.sh BUILD_DIR SOURCE_DIR
# installs the build into a staging prefix, checks where everything went and that nothing
# points back into the build tree, runs the installed host with the installed module against
# the installed server (no module path configured), checks the installed systemd units against
# the configuration, users and directories installed for them and the README's commands, and
# builds the Debian packages and looks into them (files, conffiles, postinst) and at the
# README's list of them. Needs no root. Exits 0 when all of it holds.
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
         share/pkg_mac03000/nginx/mac-appserver.conf bin/mac-make-certificates \
         etc/mac-appserver/appserver.toml \
         lib/systemd/system/mac-appserver.service lib/systemd/system/mac-appserver@.service \
         lib/sysusers.d/mac-appserver.conf lib/tmpfiles.d/mac-appserver.conf \
         lib/systemd/system/mac-gateway.service lib/sysusers.d/mac-gateway.conf \
         lib/tmpfiles.d/mac-gateway.conf share/pkg_mac03000/nginx/mac-gateway.conf \
         etc/mac-gateway/gateway.toml etc/mac-gateway/host.toml; do
  [[ -f $stage/$f ]] || fail "not installed: $f"
done

# Every command the README shows (at the start of a command line, in a code span, after
# runuser's --) is an installed program.
for command in $(grep -oE '(^|`|-- )mac-[a-z-]+ ' "$source/README.md" | sed -E 's/^(`|-- )//' | sort -u); do
  [[ -x $stage/bin/$command ]] || fail "the README names $command, which is not an installed program"
done

# Each unit's configuration file is installed where its ExecStart reads it, and the files that
# configuration names under /etc are installed too.
for unit in mac-appserver mac-gateway; do
  config=$(sed -n 's/^ExecStart=.* --config \(\S*\).*/\1/p' "$stage/lib/systemd/system/$unit.service")
  [[ $config == /etc/* ]] || { fail "$unit.service reads no configuration in /etc"; continue; }
  [[ -f $stage$config ]] || fail "$unit.service reads $config, which is not installed"
  for named in $(grep -v '^\s*#' "$stage$config" | grep -oE '"/etc/[^"]+"' | tr -d '"'); do
    [[ -f $stage$named ]] || fail "$config names $named, which is not installed"
  done
done

# The directories each unit has systemd make when it starts are made at install time too, with
# the unit's user and mode, by the service's tmpfiles.d file.
for unit in mac-appserver mac-gateway; do
  service=$stage/lib/systemd/system/$unit.service
  user=$(sed -n 's/^User=//p' "$service")
  grep -qE "^u $user " "$stage/lib/sysusers.d/$unit.conf" || fail "$unit: user $user is not in its sysusers.d file"
  for kind in State:/var/lib Runtime:/run; do
    directory=$(sed -n "s/^${kind%%:*}Directory=//p" "$service")
    [[ -n $directory ]] || continue
    mode=$(sed -n "s/^${kind%%:*}DirectoryMode=//p" "$service")
    grep -qE "^d ${kind#*:}/$directory ${mode:-0755} $user $user " "$stage/lib/tmpfiles.d/$unit.conf" ||
      fail "$unit: ${kind#*:}/$directory (mode ${mode:-0755}, owner $user) is not in its tmpfiles.d file"
  done
done
# Applied by systemd-tmpfiles in a root of its own, where the services' users are this user (so
# that no root is needed), the files make those directories with those modes.
if ! command -v systemd-tmpfiles >/dev/null; then
  fail "systemd-tmpfiles is not installed (scripts/setup installs systemd)"
else
  root=$work/tmpfiles-root
  mkdir -p "$root/etc"
  for unit in mac-appserver mac-gateway; do
    echo "$unit:x:$(id -u):$(id -g)::/:/bin/false" >>"$root/etc/passwd"
    echo "$unit:x:$(id -g):" >>"$root/etc/group"
  done
  for unit in mac-appserver mac-gateway; do
    out=$(systemd-tmpfiles --root="$root" --create "$stage/lib/tmpfiles.d/$unit.conf" 2>&1) ||
      fail "systemd-tmpfiles --create $unit.conf: $out"
  done
  for expected in 750:/var/lib/mac-appserver 700:/var/lib/mac-gateway 700:/run/mac-gateway; do
    mode=$(stat -c %a "$root${expected#*:}" 2>/dev/null)
    [[ $mode == "${expected%%:*}" ]] || fail "${expected#*:}: made with mode \"$mode\", not ${expected%%:*}"
  done
fi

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
    # The packages' own files as their services need them, the configuration marked as the
    # administrator's, and the postinst that makes users and directories from the files it ships.
    for expected in mac-appserver:./etc/mac-appserver/appserver.toml \
                    mac-appserver:./usr/bin/mac-make-certificates \
                    mac-appserver:./usr/lib/sysusers.d/mac-appserver.conf \
                    mac-appserver:./usr/lib/tmpfiles.d/mac-appserver.conf \
                    mac-gateway:./etc/mac-gateway/gateway.toml mac-gateway:./etc/mac-gateway/host.toml \
                    mac-gateway:./usr/lib/sysusers.d/mac-gateway.conf \
                    mac-gateway:./usr/lib/tmpfiles.d/mac-gateway.conf; do
      grep -qxF "${expected#*:}" "$work/${expected%%:*}.files" || fail "${expected%%:*} lacks ${expected#*:}"
    done
    for package in mac-appserver mac-gateway; do
      deb=$(ls "$work/packages/${package}_"*.deb | head -n 1)
      mkdir -p "$work/control/$package"
      dpkg-deb -e "$deb" "$work/control/$package"
      postinst=$work/control/$package/postinst
      [[ -x $postinst ]] || { fail "$package has no executable postinst"; continue; }
      sh -n "$postinst" || fail "$package: postinst is not valid sh"
      for tool in systemd-sysusers systemd-tmpfiles adduser; do
        grep -q "$tool" "$postinst" || fail "$package: postinst does not use $tool"
      done
      for named in $(grep -oE '/usr/lib/(sysusers|tmpfiles)\.d/[^ "]+' "$postinst"); do
        grep -qxF ".$named" "$work/$package.files" || fail "$package: postinst reads $named, not in the package"
      done
      grep -E '^\./etc/' "$work/$package.files" | sed 's/^\.//' | sort >"$work/$package.etc"
      sort "$work/control/$package/conffiles" 2>/dev/null | diff -u "$work/$package.etc" - ||
        fail "$package: its conffiles are not its files in /etc"
    done
    # The README's packages are the ones cpack makes.
    made=$(ls "$work/packages" | sed -n 's/^\(mac-[a-z]*\)_.*\.deb$/\1/p' | sort)
    told=$(sed -n '/\*\*Packages\.\*\*/,/^[0-9]\. /p' "$source/README.md" | sed '$d' | tr '\n' ' ' |
           grep -oE 'cpack -G DEB` makes [^.]*' | grep -oE '`mac-[a-z]+`' | tr -d '`' | sort -u)
    [[ $made == "$told" ]] || fail "cpack makes $(echo $made), the README says $(echo $told)"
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
