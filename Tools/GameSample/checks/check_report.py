"""How the sample's checks report what they found: a FAILED line for each fault, then, when there is
any, the line that says where the logs are; else the line that says what held. report() answers the
check's exit code: 1 when anything failed, else 0."""


def report(failures, passed, logs=None):
    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        if logs:
            print(logs)
        return 1
    print(passed)
    return 0
