# Plays Windows for the collector script: Get-WmiObject, Get-ItemProperty, Get-Item, Test-Path,
# the shell's COM object (New-Object -ComObject) and the programs it starts answer from a recorded
# machine (tests/data/machines/*.json) with the types that Windows gives.
#
# A machine file holds "wmi" (namespace, then class, then its instances) and "registry" (key
# path, then its values). A JSON string, true/false or null is a String, a Boolean or $null; every
# other value names its type, because the script's text conversion depends on it:
#   {"UInt64": 17010122752}   {"UInt16[]": [81, 84, 88, 0]}   {"Byte[]": [164, 0]}
#   {"String[]": ["192.168.1.5"]}   {"Int32": 1} (a registry DWORD)   {"Error": "Access denied"}
# A class given as {"Error": text} refuses the query; a property given as {"Error": text} fails
# when it is used. A class or namespace that the machine lacks fails like Windows does, so a
# class with no instances is written as []. A key given as {"Error": text} exists but cannot be
# read. "programs" (optional) holds what a program under the Windows folder prints, by its path
# and arguments: a list of lines, or {"Error": text} for a program that fails (exit status 1).
# "shell" (optional) holds the shell's folders by path ("C:\\"), each with the extended
# properties its Self item gives, typed as above; a folder it lacks is one the shell cannot open.
#
# Every query is checked against the queries the collector may make, read from the script itself:
# a class, namespace, filter or registry path outside them is a fault of the script, noted for
# Get-Violations. A module, so that its state stays its own while the script under test runs in a
# script scope of its own.

using namespace System.Management.Automation.Language

$script:Machine = $null
$script:Violations = [System.Collections.Generic.List[string]]::new()

# The machine that answers from now on; forgets the faults noted so far.
function Set-RecordedMachine {
    param($Machine)
    $script:Machine = $Machine
    $script:Violations.Clear()
}

function Get-Violations { $script:Violations.ToArray() }

# The collector script under test: the file the program carries, byte for byte.
$script:CollectorPath = [System.IO.Path]::GetFullPath((Join-Path $PSScriptRoot '../../src/collect/collector.ps1'))

function Get-CollectorPath { $script:CollectorPath }

# The texts an argument may hold: a text written out, or a variable that the script sets to text
# only (a foreach variable holds each text of its list). Anything else holds nothing known.
function Get-ArgumentTexts {
    param($Argument, [hashtable] $Texts)
    if ($Argument -is [StringConstantExpressionAst]) { return $Argument.Value }
    if ($Argument -is [ExpandableStringExpressionAst] -and $Argument.NestedExpressions.Count -eq 0) {
        return $Argument.Value
    }
    if ($Argument -is [VariableExpressionAst]) { $Texts[$Argument.VariablePath.UserPath] | Where-Object { $null -ne $_ } }
    # An element of a list of texts holds one of them.
    if ($Argument -is [IndexExpressionAst]) { Get-ArgumentTexts $Argument.Target $Texts }
}

# Whether a text names a registry key: a row of a table of texts holds other texts too.
function Test-RegistryPath {
    param([string] $Text)
    return $Text -cmatch '^HK(LM|CU):\\'
}

# The texts a command's parameter may hold, named (-Name value) or, for W, by position.
function Get-ParameterTexts {
    param([CommandAst] $Command, $Parameter, [hashtable] $Texts)
    $elements = $Command.CommandElements
    if ($Parameter -is [int]) {
        if ($Parameter + 1 -ge $elements.Count) { return }
        return Get-ArgumentTexts $elements[$Parameter + 1] $Texts
    }
    for ($i = 1; $i -lt $elements.Count - 1; $i++) {
        if ($elements[$i] -is [CommandParameterAst] -and $elements[$i].ParameterName -eq $Parameter) {
            return Get-ArgumentTexts $elements[$i + 1] $Texts
        }
    }
}

# What the collector may ask Windows, read from its own text so that no list here can drift from
# it: each W call (tag, class, properties, namespace, filter; the last two as W's defaults say
# when left out), each Get-WmiObject call of its own, and the registry paths that Get-ItemProperty
# Get-Item and Test-Path are given, and the programs it starts by their path under the Windows
# folder ($env:SystemRoot + '\System32\x.exe'). A query made in a form not read here is refused when it is made, so it
# fails the tests rather than passing unchecked.
function Read-CollectorQueries {
    param([string] $Path)
    $parseErrors = $null
    $ast = [Parser]::ParseFile($Path, [ref] $null, [ref] $parseErrors)
    if ($parseErrors.Count -gt 0) { throw "$Path does not parse: $($parseErrors[0])" }

    $texts = @{}
    $assignments = $ast.FindAll({ param($n) $n -is [AssignmentStatementAst] -and $n.Left -is [VariableExpressionAst] }, $true)
    foreach ($a in $assignments) {
        # Only a value made of written-out texts; '' + (a query) is no path.
        if ($null -ne $a.Right.Find({ param($n) $n -is [CommandAst] -or $n -is [VariableExpressionAst] }, $true)) { continue }
        $name = $a.Left.VariablePath.UserPath
        $texts[$name] = @($texts[$name]) + @($a.Right.FindAll({ param($n) $n -is [StringConstantExpressionAst] }, $true).Value)
    }
    foreach ($loop in $ast.FindAll({ param($n) $n -is [ForEachStatementAst] }, $true)) {
        $list = $loop.Condition.Find({ param($n) $n -is [VariableExpressionAst] }, $true)
        if ($null -ne $list) { $texts[$loop.Variable.VariablePath.UserPath] = $texts[$list.VariablePath.UserPath] }
    }

    $w = $ast.Find({ param($n) $n -is [FunctionDefinitionAst] -and $n.Name -eq 'W' }, $true)
    $defaults = @{}
    foreach ($p in $w.Body.ParamBlock.Parameters) {
        if ($null -ne $p.DefaultValue) { $defaults[$p.Name.VariablePath.UserPath] = $p.DefaultValue.Value }
    }

    $queries = [pscustomobject]@{ Wmi = @(); ReadKeys = @(); KeyLists = @(); TestedKeys = @(); Programs = @(); ComObjects = @() }
    $underWindows = $ast.FindAll({
            param($n)
            $n -is [BinaryExpressionAst] -and $n.Left -is [VariableExpressionAst] -and
            $n.Left.VariablePath.UserPath -eq 'env:SystemRoot' -and $n.Right -is [StringConstantExpressionAst]
        }, $true)
    $queries.Programs = @(foreach ($p in $underWindows) { 'C:\Windows' + $p.Right.Value })
    foreach ($c in $ast.FindAll({ param($n) $n -is [CommandAst] }, $true)) {
        switch ($c.GetCommandName()) {
            'W' {
                $ns = @(Get-ParameterTexts $c 3 $texts) + $defaults['ns'] | Select-Object -First 1
                $filter = @(Get-ParameterTexts $c 4 $texts) + $defaults['filter'] | Select-Object -First 1
                $queries.Wmi += @(foreach ($class in Get-ParameterTexts $c 1 $texts) { "$ns|$class|$filter" })
            }
            'Get-WmiObject' {
                $ns = Get-ParameterTexts $c 'Namespace' $texts
                $filter = @(Get-ParameterTexts $c 'Filter' $texts) + '' | Select-Object -First 1
                $queries.Wmi += @(foreach ($class in Get-ParameterTexts $c 'Class' $texts) { "$ns|$class|$filter" })
            }
            'Get-ItemProperty' {
                $queries.ReadKeys += @(Get-ParameterTexts $c 'LiteralPath' $texts | Where-Object { Test-RegistryPath $_ })
                $queries.KeyLists += @(Get-ParameterTexts $c 'Path' $texts)
            }
            'Get-Item' { $queries.ReadKeys += @(Get-ParameterTexts $c 'LiteralPath' $texts | Where-Object { Test-RegistryPath $_ }) }
            'Test-Path' { $queries.TestedKeys += @(Get-ParameterTexts $c 'LiteralPath' $texts | Where-Object { Test-RegistryPath $_ }) }
            'New-Object' { $queries.ComObjects += @(Get-ParameterTexts $c 'ComObject' $texts) }
        }
    }
    return $queries
}

# One WMI query is "namespace|class|filter" (an empty filter for none).
$script:Queries = Read-CollectorQueries $script:CollectorPath

function Get-CollectorQueries { $script:Queries }

# The filters, as WMI applies them to the recorded instances.
$script:FilterTests = @{
    'DriveType=3'                   = { param($o) $o.DriveType -eq 3 }
    'IPEnabled=TRUE'                = { param($o) $o.IPEnabled -eq $true }
    'PartialProductKey IS NOT NULL' = { param($o) $null -ne $o.PartialProductKey }
    "Service='TPM'"                 = { param($o) $o.Service -eq 'TPM' }
    "LocalAccount=True AND SID LIKE '%-501'" = { param($o) $o.LocalAccount -eq $true -and "$($o.SID)".EndsWith('-501') }
    'LocalAccount=True AND Disabled=False AND PasswordRequired=False' = {
        param($o) $o.LocalAccount -eq $true -and $o.Disabled -eq $false -and $o.PasswordRequired -eq $false
    }
}

$script:ValueTypes = @{
    'UInt64' = [UInt64]; 'UInt32' = [UInt32]; 'UInt16' = [UInt16]; 'Byte' = [Byte]
    'Int32' = [Int32]; 'Int64' = [Int64]; 'String' = [String]
}

# What a ManagementObject's psbase shows: the properties as WMI holds them, before PowerShell's
# type data puts its own members in front.
class RecordedWmiBase {
    [hashtable] $Properties = @{}
}

# A value that fails the moment it is used as text or as a character. PowerShell itself swallows
# a failing property read, so a failure in the script's loops is one of use, not of reading.
class RecordedFailure {
    [string] $Message
    [string] ToString() { throw $this.Message }
}

# A machine with every namespace and class the collector asks for, each without instances, and
# an empty registry; the small machines of the tests are made from it.
function New-EmptyMachine {
    $wmi = [ordered]@{}
    foreach ($q in $script:Queries.Wmi) {
        $ns, $class, $null = $q -split '\|'
        if (-not $wmi.Contains($ns)) { $wmi[$ns] = [ordered]@{} }
        $wmi[$ns][$class] = @()
    }
    return [ordered]@{ wmi = $wmi; registry = [ordered]@{} }
}

function Read-Machine {
    param([string] $Name)
    $path = Join-Path $PSScriptRoot "../data/machines/$Name.json"
    Get-Content -LiteralPath $path -Raw -Encoding utf8 | ConvertFrom-Json
}

# The fields of a JSON object or a hashtable written in a test, in their order.
function Get-Fields {
    param($Object)
    if ($Object -is [System.Collections.IDictionary]) {
        foreach ($k in $Object.Keys) { [pscustomobject]@{ Name = $k; Value = $Object[$k] } }
    } else {
        foreach ($p in $Object.PSObject.Properties) { [pscustomobject]@{ Name = $p.Name; Value = $p.Value } }
    }
}

function Get-Field {
    param($Object, [string] $Name)
    foreach ($f in Get-Fields $Object) { if ($f.Name -eq $Name) { return , $f.Value } }
    return $null
}

function Test-Field {
    param($Object, [string] $Name)
    foreach ($f in Get-Fields $Object) { if ($f.Name -eq $Name) { return $true } }
    return $false
}

# A recorded value with its Windows type; the comma keeps an array whole on its way out.
function ConvertTo-WindowsValue {
    param($Value, [string] $Where)
    if ($null -eq $Value -or $Value -is [string] -or $Value -is [bool]) { return , $Value }
    $fields = @(Get-Fields $Value)
    if ($Value -is [ValueType] -or $Value -is [array] -or $fields.Count -ne 1) {
        throw "$Where`: a number or array must name its type, e.g. {`"UInt32`": 5}"
    }
    $type = $fields[0].Name
    $inner = $fields[0].Value
    if ($type.EndsWith('[]')) {
        $element = $script:ValueTypes[$type.Substring(0, $type.Length - 2)]
        if ($null -eq $element) { throw "$Where`: unknown type $type" }
        $list = [System.Collections.Generic.List[object]]::new()
        foreach ($e in @($inner)) { $list.Add(($e -as $element)) }
        return , ($list.ToArray() -as ($element.MakeArrayType()))
    }
    $scalar = $script:ValueTypes[$type]
    if ($null -eq $scalar) { throw "$Where`: unknown type $type" }
    return , ($inner -as $scalar)
}

function Test-Failure {
    param($Value)
    return $null -ne $Value -and $Value -isnot [string] -and $Value -isnot [bool] -and
        $Value -isnot [ValueType] -and $Value -isnot [array] -and (Test-Field $Value 'Error')
}

function New-WmiInstance {
    param([string] $Class, $Record, [string] $Where)
    $base = [RecordedWmiBase]::new()
    $o = [psobject]::new($base)
    foreach ($f in Get-Fields $Record) {
        if (Test-Failure $f.Value) {
            $v = [RecordedFailure]@{ Message = (Get-Field $f.Value 'Error') }
            $base.Properties[$f.Name] = [pscustomobject]@{ Value = $v }
            $o | Add-Member -MemberType NoteProperty -Name $f.Name -Value $v
            continue
        }
        $v = ConvertTo-WindowsValue $f.Value "$Where.$($f.Name)"
        $base.Properties[$f.Name] = [pscustomobject]@{ Value = $v }
        $o | Add-Member -MemberType NoteProperty -Name $f.Name -Value $v
    }
    if ($Class -eq 'Win32_QuickFixEngineering' -and (Test-Field $Record 'InstalledOn') -and
        $o.InstalledOn -isnot [RecordedFailure]) {
        # PowerShell's type data shows a date of its own making here, or nothing.
        $o.InstalledOn = ($o.InstalledOn -as [datetime])
    }
    return $o
}

function Add-Violation {
    param([string] $What)
    $script:Violations.Add($What)
    throw "not a query of the collector: $What"
}

# Answers a Get-WmiObject call with the bound parameters $Bound.
function Get-RecordedWmi {
    param($Bound)
    $Machine = $script:Machine
    $ns = [string]$Bound['Namespace']
    $class = [string]$Bound['Class']
    $filter = [string]$Bound['Filter']
    if ($script:Queries.Wmi -cnotcontains "$ns|$class|$filter") {
        Add-Violation "Get-WmiObject -Namespace '$ns' -Class '$class' -Filter '$filter'"
    }
    if ($filter -ne '' -and -not $script:FilterTests.ContainsKey($filter)) {
        Add-Violation "a filter that the recorded machines cannot apply: $filter"
    }
    $stop = $Bound['ErrorAction'] -eq 'Stop'
    $namespaces = Get-Field $Machine 'wmi'
    $failure = $null
    if (-not (Test-Field $namespaces $ns)) {
        $failure = 'Invalid namespace'
    } elseif (-not (Test-Field (Get-Field $namespaces $ns) $class)) {
        $failure = 'Invalid class'
    } else {
        $instances = Get-Field (Get-Field $namespaces $ns) $class
        if (Test-Failure $instances) { $failure = Get-Field $instances 'Error' }
    }
    if ($null -ne $failure) {
        if ($stop) { throw "Get-WmiObject: $failure ($ns $class)" }
        return
    }
    $i = 0
    foreach ($record in @($instances)) {
        $o = New-WmiInstance $class $record "$ns $class[$i]"
        $i++
        if ($filter -eq '' -or (& $script:FilterTests[$filter] $o)) { $o }
    }
}

function New-RegistryItem {
    param([string] $Key, $Values)
    $o = [ordered]@{}
    foreach ($f in Get-Fields $Values) { $o[$f.Name] = ConvertTo-WindowsValue $f.Value "$Key.$($f.Name)" }
    if ($o.Count -eq 0) { return }
    $parent = $Key.Substring(0, $Key.LastIndexOf('\'))
    $o['PSPath'] = "Microsoft.PowerShell.Core\Registry::$Key"
    $o['PSParentPath'] = "Microsoft.PowerShell.Core\Registry::$parent"
    $o['PSChildName'] = $Key.Substring($Key.LastIndexOf('\') + 1)
    [pscustomobject]$o
}

# The recorded values of the key read by -LiteralPath, or nothing when it is absent or refused
# (an error for -ErrorAction Stop, as Windows gives).
function Get-RecordedKey {
    param($Bound, [string] $Command)
    $keys = Get-Field $script:Machine 'registry'
    $stop = $Bound['ErrorAction'] -eq 'Stop'
    $key = [string]$Bound['LiteralPath']
    if ($script:Queries.ReadKeys -cnotcontains $key) { Add-Violation "$Command -LiteralPath '$key'" }
    if (-not (Test-Field $keys $key)) {
        if ($stop) { throw "Cannot find path '$key' because it does not exist." }
        return
    }
    $values = Get-Field $keys $key
    if (Test-Failure $values) {
        if ($stop) { throw "Requested registry access is not allowed. ($($key): $(Get-Field $values 'Error'))" }
        return
    }
    return , $values
}

# Answers a Get-ItemProperty call: one key by -LiteralPath (only the values -Name names, when
# given), or every subkey by "-Path key\*".
function Get-RecordedRegistry {
    param($Bound)
    $Machine = $script:Machine
    $keys = Get-Field $Machine 'registry'
    $stop = $Bound['ErrorAction'] -eq 'Stop'
    if ($Bound.ContainsKey('LiteralPath')) {
        $key = [string]$Bound['LiteralPath']
        $values = Get-RecordedKey $Bound 'Get-ItemProperty'
        if ($null -eq $values) { return }
        if ($Bound.ContainsKey('Name')) {
            $named = [ordered]@{}
            foreach ($n in @($Bound['Name'])) {
                if (-not (Test-Field $values $n)) {
                    if ($stop) { throw "Property $n does not exist at path $key." }
                    return
                }
                $named[$n] = Get-Field $values $n
            }
            $values = $named
        }
        return New-RegistryItem $key $values
    }
    $path = [string]$Bound['Path']
    if ($script:Queries.KeyLists -cnotcontains $path) { Add-Violation "Get-ItemProperty -Path '$path'" }
    $parent = $path.Substring(0, $path.Length - 2)
    foreach ($f in Get-Fields $keys) {
        if ($f.Name.Substring(0, [Math]::Max(0, $f.Name.LastIndexOf('\'))) -ne $parent) { continue }
        if (Test-Failure $f.Value) {
            # An unreadable subkey is reported and passed over; the rest of the list still comes.
            if ($stop) { throw (Get-Field $f.Value 'Error') }
            continue
        }
        New-RegistryItem $f.Name $f.Value
    }
}

# Answers a Get-Item call on a key: the registry provider's item, whose Property lists the names
# of the key's values (and only their names).
function Get-RecordedItem {
    param($Bound)
    $values = Get-RecordedKey $Bound 'Get-Item'
    if ($null -eq $values) { return }
    $names = [string[]]@(foreach ($f in Get-Fields $values) { $f.Name })
    [pscustomobject]@{ PSChildName = ([string]$Bound['LiteralPath']).Split('\')[-1]; Property = $names }
}

# Answers a program under the Windows folder: the lines recorded for its path and arguments, with
# exit status 0, or none and exit status 1 when it is recorded as failing. A program the machine
# does not record is not there.
function Invoke-RecordedProgram {
    param([string] $Path, [object[]] $Arguments)
    if ($script:Queries.Programs -cnotcontains $Path) { Add-Violation "the program $Path" }
    $call = (@($Path) + @($Arguments)) -join ' '
    $programs = Get-Field $script:Machine 'programs'
    if ($null -eq $programs -or -not (Test-Field $programs $call)) {
        throw "The term '$Path' is not recognized as a name of a cmdlet, function, script file, or executable program."
    }
    $answer = Get-Field $programs $call
    if (Test-Failure $answer) {
        $global:LASTEXITCODE = 1
        return
    }
    $global:LASTEXITCODE = 0
    foreach ($line in @($answer)) { [string]$line }
}

function Test-RecordedKey {
    param($Bound)
    $Machine = $script:Machine
    $key = [string]$Bound['LiteralPath']
    if ($script:Queries.TestedKeys -cnotcontains $key) {
        Add-Violation "Test-Path -LiteralPath '$key'"
    }
    return Test-Field (Get-Field $Machine 'registry') $key
}

# What Constrained Language Mode says when a script asks for a type it does not allow.
$script:NotCoreType = 'Cannot create type. Only core types are supported in this language mode.'

# The language mode the script under test runs in, as Install-RecordedStandIns was told: the
# stand-ins themselves run in the full language, so they refuse what that mode would.
$script:ScriptMode = 'FullLanguage'

# The shell's folder of a path, as Shell.Application's NameSpace gives it: its Self item's
# extended properties, or $null for a folder the machine does not record.
function Get-RecordedShellFolder {
    param([string] $Path)
    $folders = Get-Field $script:Machine 'shell'
    if ($null -eq $folders -or -not (Test-Field $folders $Path)) { return $null }
    $properties = Get-Field $folders $Path
    $self = [pscustomobject]@{ Path = $Path }
    $self | Add-Member -MemberType ScriptMethod -Name ExtendedProperty -Value {
        param([string] $Name)
        $recorded = Get-Field (Get-Field (Get-Field $script:Machine 'shell') $this.Path) $Name
        if ($null -eq $recorded) { return $null }
        ConvertTo-WindowsValue $recorded "shell $($this.Path).$Name"
    }
    return [pscustomobject]@{ Self = $self }
}

# Answers New-Object: the shell's COM object from the recorded machine, any other type as
# PowerShell makes it; in Constrained Language Mode only the core types, as there.
function New-RecordedObject {
    param($Bound)
    if ($Bound.ContainsKey('ComObject')) {
        $name = [string]$Bound['ComObject']
        if ($script:Queries.ComObjects -cnotcontains $name) { Add-Violation "New-Object -ComObject '$name'" }
        if ($script:ScriptMode -eq 'ConstrainedLanguage') { throw $script:NotCoreType }
        $shell = [pscustomobject]@{}
        $shell | Add-Member -MemberType ScriptMethod -Name NameSpace -Value {
            param([string] $Path)
            Get-RecordedShellFolder $Path
        }
        return $shell
    }
    $type = [string]$Bound['TypeName']
    if ($script:ScriptMode -eq 'ConstrainedLanguage' -and $type -ne 'PSObject') { throw $script:NotCoreType }
    $made = @{ TypeName = $type }
    if ($Bound.ContainsKey('ArgumentList')) { $made.ArgumentList = $Bound['ArgumentList'] }
    Microsoft.PowerShell.Utility\New-Object @made
}

# Plain functions in the global scope play the four commands for a script run anywhere in this
# session; their bodies belong to this module, so they reach its state. For a session that runs
# the script only: there Get-ItemProperty, Get-Item and Test-Path would answer everyone's calls,
# Pester's too.
function Install-RecordedStandIns {
    param([string] $LanguageMode = 'FullLanguage')
    $script:ScriptMode = $LanguageMode
    function global:New-Object {
        [CmdletBinding()]
        param([Parameter(Position = 0)] [string] $TypeName, [Parameter(Position = 1)] [object[]] $ArgumentList, [string] $ComObject)
        New-RecordedObject $PSBoundParameters
    }
    function global:Get-WmiObject {
        [CmdletBinding()]
        param([string] $Namespace, [string] $Class, [string] $Filter)
        Get-RecordedWmi $PSBoundParameters
    }
    function global:Get-ItemProperty {
        [CmdletBinding()]
        param([string] $LiteralPath, [string] $Path, [string[]] $Name)
        Get-RecordedRegistry $PSBoundParameters
    }
    function global:Get-Item {
        [CmdletBinding()]
        param([string] $LiteralPath)
        Get-RecordedItem $PSBoundParameters
    }
    function global:Test-Path {
        [CmdletBinding()]
        param([string] $LiteralPath)
        Test-RecordedKey $PSBoundParameters
    }
    # A program started by its full path finds an alias of that name first, which leads to a
    # stand-in that knows the path. Windows' folder is where the recorded machines keep it.
    $env:SystemRoot = 'C:\Windows'
    $env:SystemDrive = 'C:'
    $i = 0
    foreach ($program in $script:Queries.Programs) {
        $standIn = "Invoke-RecordedProgram$i"
        $i++
        $body = [scriptblock]::Create("Invoke-RecordedProgram '$($program.Replace("'", "''"))' `$args")
        $null = New-Item -Path "function:global:$standIn" -Value $body -Force
        Set-Alias -Name $program -Value $standIn -Scope Global
    }
}

# Runs the collector script on $Machine and returns what it printed (Output), the queries it was
# refused (Violations) and the language mode it ran in (LanguageMode). It runs in a runspace kept
# for its language mode, where the mode was set after the stand-ins were made and before any
# script ran, so it binds the scripts alone, as on a PC whose AppLocker or Device Guard rules put
# scripts in ConstrainedLanguage. A runspace of its own, because code running in that mode
# cannot leave it again; kept, because making one costs more than a run of the script.
$script:Shells = @{}
function Invoke-RecordedCollector {
    param($Machine, [string] $LanguageMode = 'FullLanguage')
    $shell = $script:Shells[$LanguageMode]
    if ($null -eq $shell) {
        $shell = [powershell]::Create()
        $null = $shell.AddScript({
                param($Module, $LanguageMode)
                Import-Module $Module
                Install-RecordedStandIns $LanguageMode
                $ExecutionContext.SessionState.LanguageMode = $LanguageMode
            }.ToString()).AddArgument($PSCommandPath).AddArgument($LanguageMode).Invoke()
        $script:Shells[$LanguageMode] = $shell
    }
    $shell.Commands.Clear()
    $run = $shell.AddScript('param($Machine) Set-RecordedMachine $Machine; & (Get-CollectorPath)').AddArgument($Machine)
    $output = @($run.Invoke())
    $shell.Commands.Clear()
    $violations = @($shell.AddCommand('Get-Violations').Invoke())
    $shell.Commands.Clear()
    $mode = $shell.AddScript('$ExecutionContext.SessionState.LanguageMode').Invoke()
    return [pscustomobject]@{ Output = $output; Violations = $violations; LanguageMode = "$mode" }
}
