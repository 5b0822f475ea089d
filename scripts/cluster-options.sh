# The command line of scripts/cluster, read into with_web and instances: options in any order,
# an unknown one refused (status 2 and the usage). Sourced by scripts/cluster and its test.
cluster_usage="usage: scripts/cluster [--web] [N]   (N: 1 to 99 instances, 2 by default; in any order)"

read_cluster_options() {
  with_web=no
  instances=""
  local arg
  for arg in "$@"; do
    case $arg in
      --web) with_web=yes ;;
      -h|--help) echo "$cluster_usage"; return 1 ;;
      *)
        if [[ $arg =~ ^[1-9][0-9]?$ && -z $instances ]]; then
          instances=$arg
        else
          echo "scripts/cluster: unknown or repeated argument \"$arg\"" >&2
          echo "$cluster_usage" >&2
          return 2
        fi
        ;;
    esac
  done
  instances=${instances:-2}
}
